// Reads whole configuration assets through the engine's file utilities.
#include "datapool/LoadHelper.h"

#include "datapool/DataPool.h"
#include "engine/io/FileUtils.h"

namespace {

// The file's bytes as text of exactly that length (null when it cannot be read); the caller delete[]s it.
char* readText(const std::string& path) {
    unsigned long size = 0;
    unsigned char* bytes = engine::FileUtils::getInstance().getFileData(path, "rb", &size);
    if (!bytes) {
        return nullptr;
    }
    char* text = new char[size + 1];
    for (unsigned long i = 0; i < size; ++i) {
        text[i] = static_cast<char>(bytes[i]);
    }
    text[size] = '\0';
    delete[] bytes;
    return text;
}

} // namespace

void LoadHelper::load() {
    loadBaseData("basedata.xml");
    loadBaseText("basetext.xml");
}

void LoadHelper::loadBaseData(const std::string& path) {
    char* text = readText(path);
    DataPool::shareInstance()->loadFromXml(text);
    delete[] text;
}

void LoadHelper::loadBaseText(const std::string& path) {
    char* text = readText(path);
    DataPool::shareInstance()->loadFromTextData(text);
    delete[] text;
}
