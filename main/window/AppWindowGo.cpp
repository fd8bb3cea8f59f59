/*
 * Packs a page and tab into a notification's information, posts it and reads it back; writer and
 * reader share the key names, so change them together.
 */
#include "main/window/AppWindowGo.h"

#include <string>

namespace tessaline {

base::Dict appWindowGoInfo(AppPage page, std::optional<AppEditTab> tab) {
    base::Dict info{{"object", base::Value(rawValue(page))}};
    if (tab) info.set("userInfo", base::Dict{{"tab", base::Value(rawValue(*tab))}});
    return info;
}

void postAppWindowGo(AppPage page, std::optional<AppEditTab> tab) {
    base::NotificationCenter::shared().post(kAppWindowGo, appWindowGoInfo(page, tab));
}

AppWindowRequest readAppWindowGo(const base::Notification& note) {
    // The parts are read independently: a valid page beside a non-string tab still gives the page,
    // with no tab.
    AppWindowRequest request;
    if (const base::Value* object = note.userInfo.find("object")) {
        if (const std::string* raw = object->string()) request.page = appPageFromRaw(*raw);
    }
    const base::Value* info = note.userInfo.find("userInfo");
    const base::Dict* dict = info ? info->dict() : nullptr;
    const base::Value* tab = dict ? dict->find("tab") : nullptr;
    if (tab && tab->string()) request.tab = appEditTabFromRaw(*tab->string());
    return request;
}

}  // namespace tessaline
