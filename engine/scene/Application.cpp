// The application instance.
#include "engine/scene/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
Application* s_instance = nullptr; ///< the application constructed last
} // namespace

Application::Application() {
    ENGINE_ASSERT_LOG(s_instance == nullptr, "a second application object was constructed");
    s_instance = this;
}

Application::~Application() {
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

Application* Application::getInstance() {
    return s_instance;
}

} // namespace engine
