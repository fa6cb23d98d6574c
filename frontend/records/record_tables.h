// The attract sequence's record tables: nine full-screen ranking pages
// with a title, rows that rise into place, pulse and fly out, over a
// colour-cycling palette.
#pragma once
#include "runtime/scheduler.h"

extern s32& record_table_index;  // 0-8: the table on screen
extern s32& record_rows_moving;  // rows of the current table still rising
extern const Addr cycle_palette; // the Palette in RAM a palette-cycling process fills

// Sleeping subroutine of the attract loop: shows the nine tables and
// returns; a held button leaves through page_button_exit.
Flow attract_record_tables();

void record_tables_frame();   // the frame at the left of the tables
void record_tables_titles();  // title and subtitle of record_table_index

// r11 = a value x 100: "7.05", printed left-aligned at the x origin.
void print_average();
