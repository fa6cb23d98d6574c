// ScaleTableList: the 247 tables of the depth-scale rule, laid out back to
// back with a record per table.
#include "content/scale_tables.h"
#include "tools/contentgen/gen.h"

void build_scale_tables(Gen& g) {
    const auto list = scale_table_list_build();
    g.img.align(4);
    g.img.begin_table("ScaleTableList");
    for (const ScaleTable& t : list) {
        g.img.add_record("ScaleTableList", g.img.here());
        for (const ScaleRow& r : t.rows) {
            g.img.put_u16(r.x_step);
            g.img.put_u16(r.y_step);
            g.img.put_u16(r.x_mag);
            g.img.put_u16(r.y_mag);
        }
    }
    g.img.end_table("ScaleTableList");
}
