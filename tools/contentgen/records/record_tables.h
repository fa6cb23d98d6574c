// The records' families: the default records (record_tables.cpp), the
// tables of the record pages (record_page_tables.cpp) and of the record
// banners with their pictures (record_banners.cpp).
#pragma once
#include "tools/contentgen/gen.h"

void build_record_page_tables(Gen& g);
