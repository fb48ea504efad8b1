// The advertising identifiers the host asks for by index (through the library's exported native call).
#pragma once

#include <string>

// The identifier of that index, deciphered from the module's data; "" when the index is out of range.
std::string getID(int index);
// How many identifiers there are (valid indexes are 0 .. count - 1).
int getIDCount();
