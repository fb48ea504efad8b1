// The screens of the road as scenes, each built by one factory so that a screen names the next without
// knowing its class.
#pragma once
namespace engine { class Scene; }
engine::Scene* makeWelcomeScene();      // the welcome screen (LayerWelcome), named "welcome"
engine::Scene* makeHelpScene();         // the help screen (LayerHelp), named "help"
engine::Scene* makeThemeSelectScene();  // the theme selection (LayerThemeSelect), named "theme"
engine::Scene* makeHubScene();          // the hub (MainScene) with the level grid, named "hub"
