// Loading the language texts.
#include "persistence/localization_manager.h"

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "persistence/system_environment_manager.h"

// Reads language assets into LanguageScript objects and keeps one of them in force. The table
// built here from the text list pairs each name with its member, and both look-up by name and
// asset reading walk it, so a text added to the list is covered by both. InitializLocalization and
// UseLanguage each settle on an asset path and pass it to Load, which swaps the script in;
// UseLanguage then also tells the listeners.
const std::vector<std::pair<const char*, std::string LanguageScript::*>>& LanguageScript::Fields() {
    static const std::vector<std::pair<const char*, std::string LanguageScript::*>> fields = {
#define HOPSPIRE_TEXT_ENTRY(name) {#name, &LanguageScript::name},
        HOPSPIRE_LANGUAGE_TEXTS(HOPSPIRE_TEXT_ENTRY)
#undef HOPSPIRE_TEXT_ENTRY
    };
    return fields;
}

const std::string* LanguageScript::Text(const std::string& name) const {
    for (const auto& [n, member] : Fields())
        if (name == n) return &(this->*member);
    return nullptr;
}

LanguageScript LanguageScript::Load(const std::string& assetPath) {
    return FromAsset(engine::Assets::LoadData(assetPath));
}

LanguageScript LanguageScript::FromAsset(const engine::DataAsset& asset) {
    const auto node = asset.root();
    LanguageScript script;
    for (const auto& [name, member] : Fields()) {
        script.*member = node.String(name);
        // An empty text would show as a blank button or label: the asset is unfinished.
        if ((script.*member).empty()) node.Fail(name, "is empty");
    }
    return script;
}

const char* LocalizationManager::AssetForSystemLanguage() {
    return engine::CurrentSystemLanguage() == engine::SystemLanguage::ChineseSimplified ? ChineseAsset
                                                                                        : EnglishAsset;
}

const char* LocalizationManager::AssetFor(LanguageChoice choice) {
    switch (choice) {
        case LanguageChoice::English:
            return EnglishAsset;
        case LanguageChoice::Chinese:
            return ChineseAsset;
        // System lands here, and so does a value outside the enum.
        default:
            return AssetForSystemLanguage();
    }
}

void LocalizationManager::InitializLocalization() {
    const auto* env = SystemEnvironmentManager::Instance();
    const LanguageChoice saved = env ? env->LanguageChoiceSaved() : LanguageChoice::System;
    Load(engine::HasLanguageOverride() ? AssetForSystemLanguage() : AssetFor(saved));
}

void LocalizationManager::UseLanguage(LanguageChoice choice) {
    const char* asset = AssetFor(choice);
    // Compares the resolved asset, not the choice: going from System to Chinese on a Simplified
    // Chinese system gives the same path, so nothing is reloaded and no listener is called.
    if (LanguageScrpit && asset_ == asset) return;
    Load(asset);
    onLanguageChanged.Invoke();
}

void LocalizationManager::Load(const char* asset) {
    // The new script is complete before it replaces the old one, so when reading throws, the
    // previous texts and asset_ both stay as they were.
    LanguageScrpit = std::make_shared<const LanguageScript>(LanguageScript::Load(asset));
    asset_ = asset;
    // Which texts the player reads, in their own words: a wrong language is seen in the log at once.
    engine::Log(std::string("interface texts: ") + asset + " (\"" + LanguageScrpit->ui_start + "\")");
}
