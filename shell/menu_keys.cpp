/*
 * Spreads a compact list of key codes and names into an array indexed by code, so that finding a
 * name takes one index and no search. The array holds only nulls until key_names_build has run, so
 * that call must come before any name is read.
 */
#include "shell/menu.h"

#include "platform/vkeys.h"

// Null marks a code without a name, so readers must test for it: 0x41 gives "A", while 0x0D
// (Return) stays null.
const char* key_names[256];

namespace {

struct KeyName {
    // Eight bits keep the code within 0 to 255, so it indexes key_names without a bounds check.
    u8 code;
    const char* name;
};
// The keys a control can be bound to; Return and Escape drive the menu.
const KeyName KeyNameList[] = {
    {0x08, "Backspace"}, {0x09, "Tab"},      {0x0C, "Clear"},    {0x10, "Shift"},     {0x11, "Control"},
    {0x13, "Pause"},     {0x20, "Space"},    {0x21, "Prior"},    {0x22, "Next"},      {0x23, "End"},
    {0x24, "Home"},      {0x25, "Left"},     {0x26, "Up"},       {0x27, "Right"},     {0x28, "Down"},
    {0x29, "Select"},    {0x2A, "Print"},    {0x2D, "Insert"},   {0x2E, "Delete"},    {0x30, "0"},
    {0x31, "1"},         {0x32, "2"},        {0x33, "3"},        {0x34, "4"},         {0x35, "5"},
    {0x36, "6"},         {0x37, "7"},        {0x38, "8"},        {0x39, "9"},         {0x41, "A"},
    {0x42, "B"},         {0x43, "C"},        {0x44, "D"},        {0x45, "E"},         {0x46, "F"},
    {0x47, "G"},         {0x48, "H"},        {0x49, "I"},        {0x4A, "J"},         {0x4B, "K"},
    {0x4C, "L"},         {0x4D, "M"},        {0x4E, "N"},        {0x4F, "O"},         {0x50, "P"},
    {0x51, "Q"},         {0x52, "R"},        {0x53, "S"},        {0x54, "T"},         {0x55, "U"},
    {0x56, "V"},         {0x57, "W"},        {0x58, "X"},        {0x59, "Y"},         {0x5A, "Z"},
    {0x60, "Num 0"},     {0x61, "Num 1"},    {0x62, "Num 2"},    {0x63, "Num 3"},     {0x64, "Num 4"},
    {0x65, "Num 5"},     {0x66, "Num 6"},    {0x67, "Num 7"},    {0x68, "Num 8"},     {0x69, "Num 9"},
    {0x6A, "Num Mult"},  {0x6B, "Num +"},    {0x6D, "Num -"},    {0x6E, "Num ."},     {0x6F, "Num /"},
    {0x70, "F1"},        {0x71, "F2"},       {0x72, "F3"},       {0x73, "F4"},        {0x74, "F5"},
    {0x75, "F6"},        {0x76, "F7"},       {0x77, "F8"},       {0x78, "F9"},        {0x79, "F10"},
    {0x7A, "F11"},       {0x7B, "F12"},      {0x7C, "F13"},      {0x7D, "F14"},       {0x7E, "F15"},
    {0x7F, "F16"},       {0x80, "F17"},      {0x81, "F18"},      {0x82, "F19"},       {0x83, "F20"},
    {0x84, "F21"},       {0x85, "F22"},      {0x86, "F23"},      {0x87, "F24"},       {0xC0, "Tilde"},
    {0xBC, "Less"},      {0xBE, "Greater"},  {0xBF, "Question"}, {0xBA, "Colon"},     {0xDE, "Quote"},
    {0xDB, "L Bracket"}, {0xDD, "R Bracket"}, {0xBD, "Dash"},    {0xBB, "Equals"},    {0xDC, "Backslash"},
};
// Adding or removing a key means changing this count too. A repeated code would still pass, and
// its later entry would win in key_names_build.
static_assert(std::size(KeyNameList) == 105);

}  // namespace

void key_names_build() {
    // Cleared first so that codes missing from the list read as null, also when the build is run
    // again.
    for (const char*& n : key_names) n = nullptr;
    // Only the pointer is stored; the names are string literals, which last as long as the
    // program.
    for (const KeyName& k : KeyNameList) key_names[k.code] = k.name;
}
