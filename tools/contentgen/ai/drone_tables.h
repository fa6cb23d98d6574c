// The computer players' tables.
#pragma once

class Gen;
void build_drone_tables(Gen& g);
