// What the player sees now: every visible sprite, label and button of the running scene, as the runner's
// `nodes` command prints it.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class Node;
} // namespace engine

namespace gemwall::host {

// How the game names what it builds: the popup a node opens (its class name, "" for a node that is no popup),
// whether a node is one of its own buttons (a sprite that takes touches itself), and the number a node of
// picture digits shows ("" for any other node).
struct NodeNaming {
    std::function<std::string(const engine::Node*)> popupName;
    std::function<bool(const engine::Node*)> isButton;
    std::function<std::string(const engine::Node*)> numberText;
};

// {"nodes": [...]} in drawing order. Each entry: `kind` ("sprite", "label" or "button"), `frame` (sprite
// frame or picture file) or `text`, `box` [x, y, width, height] (the world bounding box in design points),
// `order` (place in drawing order), `popup` (class name of the innermost popup it belongs to, or null) and,
// where they apply, `scale`, `fontSize`, `textWidth` (the widest line of a label's text, in world points),
// `width` (a label's fixed box width), `place` (the box of the picture a label is drawn on), `enabled` (a
// button) and `clipped` (part of it lies outside the scrolling view that clips it). A number of picture
// digits is one label whose box holds all its digits. Hidden subtrees, fully transparent nodes and nodes
// wholly outside their clipping view are left out.
nlohmann::json visibleNodes(const engine::Node* root, const NodeNaming& naming);

} // namespace gemwall::host
