// Planted fault for the unity check's own test (never compiled): a folder
// named planted is checked like any other; only the checks' own fixtures
// are left out.
#pragma once
using namespace std;
