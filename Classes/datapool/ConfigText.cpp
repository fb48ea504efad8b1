// Loading of the text table: a repeated id takes the later text.
#include "datapool/ConfigText.h"

#include <tinyxml.h>

#include "datapool/xml_util.h"
#include "engine/base/Log.h"

// Keeps display texts in a map by id and hands them out as C strings. Loading merges into the
// existing texts, so ids missing from the new element keep their old text.
void ConfigText::loadFromXml(const TiXmlElement* languageElement) {
    if (!languageElement) {
        engine::logAssert("jni/../../Classes/datapool/ConfigText", "loadFromXml", __LINE__);
        return;
    }
    for (const TiXmlElement* el = languageElement->FirstChildElement("Item"); el;
         el = el->NextSiblingElement("Item")) {
        const unsigned id = static_cast<unsigned>(xml_util::getCurAttributeInt(el, "id", 0));
        m_items[id] = xml_util::getCurAttributeText(el, "dsp");
    }
}

const char* ConfigText::getText(unsigned id) const {
    auto it = m_items.find(id);
    // The pointer refers to the stored string, so it must not be kept across a clear() or a reload
    // that replaces the text.
    return it == m_items.end() ? nullptr : it->second.c_str();
}
