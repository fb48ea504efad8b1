// The `nodes` list: one walk of the visible tree in drawing order, keeping the clip of scrolling views.
#include "NodeList.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/io/FileUtils.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/LabelTTF.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"

namespace gemwall::host {
namespace {

using nlohmann::json;

// A picture file's name inside the asset root that holds it ("exit/promptbg.png").
std::string assetName(const std::string& path) {
    for (const std::string& root : engine::FileUtils::getInstance().getAssetRoots()) {
        if (!root.empty() && path.size() > root.size() && path.compare(0, root.size(), root) == 0) {
            size_t start = root.size();
            while (start < path.size() && path[start] == '/') {
                ++start;
            }
            return path.substr(start);
        }
    }
    return path;
}

// The sprite frame a sprite shows, or its picture file when it has no named frame.
std::string pictureName(const engine::Sprite* sprite) {
    const engine::SpriteFrame* frame = sprite->getSpriteFrame();
    if (frame != nullptr && !frame->getName().empty()) {
        return frame->getName();
    }
    const engine::Texture2D* texture = sprite->getTexture();
    return texture != nullptr ? assetName(texture->getPath()) : std::string();
}

// Rounded to hundredths: boxes read cleanly and compare exactly in tests.
double rounded(float v) {
    return std::round(static_cast<double>(v) * 100) / 100;
}

struct Walker {
    const NodeNaming& naming;
    json nodes = json::array();
    int order = 0;

    json box(const engine::Rect& r) const {
        return json::array(
            {rounded(r.origin.x), rounded(r.origin.y), rounded(r.size.width), rounded(r.size.height)});
    }

    // The node's own entry, or null when it is not one the player reads (a plain node or layer).
    json describe(const engine::Node* node, const engine::AffineTransform& toWorld) const {
        json entry;
        if (const auto* label = dynamic_cast<const engine::LabelTTF*>(node)) {
            // Widths in world points: a scaled label reads as wide as it is drawn.
            const float scale = std::sqrt(toWorld.a * toWorld.a + toWorld.b * toWorld.b);
            entry["kind"] = "label";
            entry["text"] = label->getString();
            entry["fontSize"] = label->getFontSize();
            entry["textWidth"] = rounded(label->getTextWidth() * scale);
            if (label->getDimensions().width > 0) {
                entry["width"] = rounded(label->getDimensions().width * scale);
            }
        } else if (const auto* atlas = dynamic_cast<const engine::LabelAtlas*>(node)) {
            entry["kind"] = "label";
            entry["text"] = atlas->getString();
        } else if (const auto* item = dynamic_cast<const engine::MenuItemSprite*>(node)) {
            entry["kind"] = "button";
            const auto* shown = dynamic_cast<const engine::Sprite*>(item->getShownImage());
            entry["frame"] = shown != nullptr ? pictureName(shown) : std::string();
            entry["enabled"] = item->isEnabled();
        } else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
            entry["kind"] = naming.isButton && naming.isButton(node) ? "button" : "sprite";
            entry["frame"] = pictureName(sprite);
        } else {
            return json();
        }
        return entry;
    }

    void visit(const engine::Node* node, const engine::AffineTransform& parentToWorld,
               const engine::Rect* clip, const json& popup) {
        if (!node->isVisible()) {
            return;
        }
        const engine::AffineTransform toWorld = parentToWorld.concat(node->getNodeToParentTransform());
        json ownPopup = popup;
        if (naming.popupName) {
            const std::string name = naming.popupName(node);
            if (!name.empty()) {
                ownPopup = name;
            }
        }
        engine::Rect innerClip;
        const engine::Rect* childClip = clip;
        if (const auto* view = dynamic_cast<const engine::ScrollView*>(node)) {
            if (view->isClippingToBounds()) {
                const engine::Size& size = view->getViewSize();
                innerClip = toWorld.applyToRect(engine::Rect(0, 0, size.width, size.height));
                if (clip != nullptr) {
                    innerClip = intersection(innerClip, *clip);
                }
                childClip = &innerClip;
            }
        }
        if (naming.numberText) {
            const std::string number = naming.numberText(node);
            if (!number.empty()) {
                addNumber(node, toWorld, clip, ownPopup, number);
                return;
            }
        }
        // A menu item's pictures are the item itself: they are not listed again.
        const auto* item = dynamic_cast<const engine::MenuItemSprite*>(node);
        const auto isOwnPicture = [item](const engine::Node* child) {
            return item != nullptr && (child == item->getNormalImage() || child == item->getSelectedImage() ||
                                       child == item->getDisabledImage());
        };
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
            if (!isOwnPicture(children[i])) {
                visit(children[i], toWorld, childClip, ownPopup);
            }
        }
        addSelf(node, toWorld, clip, ownPopup);
        for (; i < children.size(); ++i) {
            if (!isOwnPicture(children[i])) {
                visit(children[i], toWorld, childClip, ownPopup);
            }
        }
    }

    // A number of picture digits: one label around every digit picture below it.
    void addNumber(const engine::Node* node, const engine::AffineTransform& toWorld, const engine::Rect* clip,
                   const json& popup, const std::string& text) {
        bool any = false;
        engine::Rect all;
        std::function<void(const engine::Node*, const engine::AffineTransform&)> gather =
            [&](const engine::Node* n, const engine::AffineTransform& m) {
                if (!n->isVisible()) {
                    return;
                }
                const engine::Size& size = n->getContentSize();
                if (dynamic_cast<const engine::Sprite*>(n) != nullptr && size.width > 0 && size.height > 0) {
                    const engine::Rect r = m.applyToRect(engine::Rect(0, 0, size.width, size.height));
                    if (!any) {
                        all = r;
                        any = true;
                    } else {
                        const float x0 = std::min(all.getMinX(), r.getMinX());
                        const float y0 = std::min(all.getMinY(), r.getMinY());
                        const float x1 = std::max(all.getMaxX(), r.getMaxX());
                        const float y1 = std::max(all.getMaxY(), r.getMaxY());
                        all = engine::Rect(x0, y0, x1 - x0, y1 - y0);
                    }
                }
                for (const engine::Node* child : n->getChildren()) {
                    gather(child, m.concat(child->getNodeToParentTransform()));
                }
            };
        gather(node, toWorld);
        if (!any || node->getOpacity() == 0) {
            return;
        }
        json entry;
        entry["kind"] = "label";
        entry["text"] = text;
        entry["digits"] = true;
        addSelfEntry(node, all, clip, popup, std::move(entry));
    }

    static engine::Rect intersection(const engine::Rect& a, const engine::Rect& b) {
        const float x0 = std::max(a.getMinX(), b.getMinX());
        const float y0 = std::max(a.getMinY(), b.getMinY());
        const float x1 = std::min(a.getMaxX(), b.getMaxX());
        const float y1 = std::min(a.getMaxY(), b.getMaxY());
        return engine::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    }

    void addSelf(const engine::Node* node, const engine::AffineTransform& toWorld, const engine::Rect* clip,
                 const json& popup) {
        if (node->getOpacity() == 0) {
            return;
        }
        const engine::Size& size = node->getContentSize();
        const engine::Rect world = toWorld.applyToRect(engine::Rect(0, 0, size.width, size.height));
        json entry = describe(node, toWorld);
        if (entry.is_null() || size.width <= 0 || size.height <= 0) {
            return;
        }
        addSelfEntry(node, world, clip, popup, std::move(entry));
    }

    void addSelfEntry(const engine::Node* node, const engine::Rect& world, const engine::Rect* clip,
                      const json& popup, json entry) {
        bool clipped = false;
        if (clip != nullptr) {
            const engine::Rect seen = intersection(world, *clip);
            if (seen.size.width <= 0 || seen.size.height <= 0) {
                return; // scrolled out of its view
            }
            clipped =
                seen.size.width < world.size.width - 0.01f || seen.size.height < world.size.height - 0.01f;
        }
        entry["box"] = box(world);
        const engine::Node* parent = node->getParent();
        if (entry["kind"] == "label" && dynamic_cast<const engine::Sprite*>(parent) != nullptr &&
            parent->getContentSize().width > 0) {
            const engine::Size& p = parent->getContentSize();
            entry["place"] =
                box(parent->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, p.width, p.height)));
        }
        entry["order"] = order++;
        entry["popup"] = popup;
        const float sx = node->getScaleX();
        const float sy = node->getScaleY();
        if (sx != 1 || sy != 1) {
            entry["scale"] = json::array({rounded(sx), rounded(sy)});
        }
        if (clipped) {
            entry["clipped"] = true;
        }
        nodes.push_back(std::move(entry));
    }
};

} // namespace

json visibleNodes(const engine::Node* root, const NodeNaming& naming) {
    Walker walker{naming};
    if (root != nullptr) {
        walker.visit(root, engine::AffineTransform(), nullptr, json());
    }
    json j;
    j["nodes"] = std::move(walker.nodes);
    return j;
}

} // namespace gemwall::host
