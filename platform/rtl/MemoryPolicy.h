#pragma once
// How the process takes memory from the system and gives it back. Called once
// at the start of a program, before its threads start.
void SetMemoryPolicy();
