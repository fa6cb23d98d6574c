/*
 * Enters the game through WinMain, whose result becomes the exit status.
 */
#include "shell/session.h"

int main() { return WinMain(); }
