#include "content/table_image.h"

// The image and its expected stamp, embedded by the build (sb_tables).
extern "C" const u8 sb_table_image[];
extern "C" const u8 sb_table_image_end[];
extern "C" const u64 sb_table_stamp;

void table_image_install_embedded() {
    table_image_install(sb_table_image, static_cast<std::size_t>(sb_table_image_end - sb_table_image),
                        sb_table_stamp);
}
