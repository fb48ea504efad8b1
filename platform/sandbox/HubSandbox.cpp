// The hub's dump sections.
#include "sandbox/HubSandbox.h"

#include "datapool/DataPool.h"
#include "ui/layer/store/StoreLayer.h"
#include "ui/scene/MainScene.h"

using nlohmann::json;

namespace {

// Finds the hub or an open shop in a scene by type and writes its state as JSON. The search is
// depth first: a node is tested before its children, and the first match wins, so a shop is found
// however deep it sits over a hub or a fight. Both sections are JSON null when their screen is not
// there.
template <class T> T* findNode(engine::Node* node) {
    if (node == nullptr) {
        return nullptr;
    }
    if (auto* found = dynamic_cast<T*>(node)) {
        return found;
    }
    for (engine::Node* child : node->getChildren()) {
        if (T* found = findNode<T>(child)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

json gridSection(engine::Scene* scene) {
    MainScene* hub = findNode<MainScene>(scene);
    // A hub without its level grid is treated like no hub.
    if (hub == nullptr || hub->getCopyLayer() == nullptr) {
        return json();
    }
    const CopyLayer* grid = hub->getCopyLayer();
    json levels = json::array();
    for (const CopyLayer::LevelButton& button : grid->getLevels()) {
        levels.push_back({{"level", button.level}, {"open", button.open}, {"stars", button.stars}});
    }
    return json{{"first", grid->getFirstLevel()}, {"levels", levels}};
}

json storeSection(engine::Scene* scene) {
    StoreLayer* shop = findNode<StoreLayer>(scene);
    if (shop == nullptr) {
        return json();
    }
    DataPool* pool = DataPool::shareInstance();
    const UserData& user = pool->m_userData;
    json offers = json::array();
    for (const ConfigStoreItem* offer : shop->getStoreItems()) {
        // The prop table's price wins over the offer's own, which is used when the offer has no
        // prop id or no table row. An offer with id 0 and price 50 is dumped with price 50 and 0
        // held; the test also keeps ids below 1 out of the unsigned lookups.
        const ConfigPropItem* prop =
            offer->id > 0 ? pool->m_configProp.getConfigPropItem(static_cast<unsigned>(offer->id)) : nullptr;
        offers.push_back({{"prop", offer->id},
                          {"price", prop != nullptr ? prop->price : offer->price},
                          {"held", offer->id > 0 ? user.getPropNum(static_cast<unsigned>(offer->id)) : 0u}});
    }
    return json{{"gold", user.getGold()}, {"offers", offers}};
}
