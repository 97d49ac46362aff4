// The interface texts of the language in force, for the menu's classes; empty texts before the language is
// loaded (tools and tests without a localization manager).
#pragma once

#include "persistence/localization_manager.h"

namespace menu_texts {
inline const LanguageScript& Texts() {
    static const LanguageScript empty;
    auto* l = LocalizationManager::Instance;
    return l && l->LanguageScrpit ? *l->LanguageScrpit : empty;
}
}  // namespace menu_texts
