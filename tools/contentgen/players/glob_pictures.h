#pragma once
#include <string>

#include "tools/contentgen/glob_plan.h"

class Gen;
// Fills record n (family fam, number k) when it is one of the players'
// pictures; false leaves it to the other families.
bool player_glob_picture(Gen& g, int n, const std::string& fam, int k, GlobRecord& r);
