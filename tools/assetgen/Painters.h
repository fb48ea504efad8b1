// Picture recipes: each manifest look names a painter that draws into a canvas of the entry's size.
#pragma once

#include <string>

#include "Canvas.h"
#include "Manifest.h"

namespace assetgen {

// Draws the look into the canvas; false with a message when the painter or an argument is unknown.
bool paintPicture(Canvas& canvas, const Look& look, std::string& error);

// ---- shared by the painter families ----
bool namedColour(const std::string& name, Rgba& out); // "red", "gold", "#rrggbb", ...
Rgba colourArg(const Look& look, size_t wordIndex, const Rgba& fallback);
void drawPanel(Canvas& c, float x, float y, float w, float h, const Rgba& base, float radius);
void drawCaption(Canvas& c, const std::string& text, float cx, float cy, float maxW, float maxH,
                 const Rgba& colour, const Rgba& outline);
void drawStarShape(Canvas& c, float cx, float cy, float r, const Rgba& fill, const Rgba& outline);
void drawCoin(Canvas& c, float cx, float cy, float r);

// Families (return false when the painter name is not theirs).
bool paintUi(Canvas& c, const Look& look, bool& known, std::string& error);
bool paintBoard(Canvas& c, const Look& look, bool& known, std::string& error);
bool paintMonster(Canvas& c, const Look& look, bool& known, std::string& error);
bool paintGuide(Canvas& c, const Look& look, bool& known, std::string& error);

} // namespace assetgen
