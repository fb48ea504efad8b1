// The "user" part of the script runner's dump: the player's progress as one JSON object.
#pragma once

#include <string>

class UserData;

// {"gold":N,"props":{"1":N,...},"stars":{"copyId":N,...},"scores":{"copyId":N,...},"mineral":{"copyId":bool}}
// Keys are stable: scripts depend on them. Maps are written in ascending id.
std::string userDataJson(const UserData& userData);
// The same for the store's user data.
std::string userDataJson();
