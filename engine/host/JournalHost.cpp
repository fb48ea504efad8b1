// The recording host backend.
#include "engine/host/JournalHost.h"

namespace engine {

// Keeps each accepted call in order, with its arguments and JNI signature, until it is taken. The
// three call methods all go through record, which decides success. Both take methods empty the
// same list, so whichever runs first gets the calls.
bool JournalHost::record(Call call) {
    // Only the method name is compared, so a removed name fails for every class and signature.
    if (m_missing.count(call.method) != 0) {
        return false;
    }
    m_calls.push_back(std::move(call));
    return true;
}

bool JournalHost::callStaticVoid(const char* className, const char* method) {
    return record(Call{className, method, "()V", 0, std::string()});
}

bool JournalHost::callStaticVoidInt(const char* className, const char* method, int value) {
    return record(Call{className, method, "(I)V", value, std::string()});
}

bool JournalHost::callStaticVoidString(const char* className, const char* method, const char* text) {
    return record(Call{className, method, "(Ljava/lang/String;)V", 0, text});
}

std::vector<std::string> JournalHost::takeEntries() {
    std::vector<std::string> names;
    for (const Call& call : m_calls) {
        names.push_back(call.method);
    }
    m_calls.clear();
    return names;
}

std::vector<JournalHost::Call> JournalHost::takeCalls() {
    std::vector<Call> out;
    out.swap(m_calls);
    return out;
}

} // namespace engine
