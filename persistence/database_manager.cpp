// Reading and writing the four save files.
#include "persistence/database_manager.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/storage.h"
#include "persistence/save_format.h"

void DatabaseManager::OnInstanceAwake() {
    FolderPath = engine::DataFolder() + "/" + DatabaseFolderName;
    engine::Log("save folder: " + FolderPath);
}

std::string DatabaseManager::FilePathForType(DatabasefileType type) const {
    const char* name = nullptr;
    switch (type) {
        case DatabasefileType::Character:
            name = CharacterFileName;
            break;
        case DatabasefileType::GameItem:
            name = GameItemFileName;
            break;
        case DatabasefileType::Record:
            name = GameRecordFileName;
            break;
        case DatabasefileType::System:
            name = SystemFileName;
            break;
        default:
            return {};
    }
    return FolderPath + "/" + name;
}

bool DatabaseManager::SaveJsonToLocal(const std::string& json, DatabasefileType type) {
    const std::string path = FilePathForType(type);
    if (path.empty() || readOnly_) return false;
    if (stuck_.count(type)) {
        // The unreadable file is still in the way: move it now, or keep our hands off it.
        if (engine::FileExists(path) && !engine::KeepAside(path)) {
            engine::LogError("not saving " + path + ": the unreadable file there could not be moved aside");
            return false;
        }
        stuck_.erase(type);
    }
    if (auto r = engine::EnsureDirectory(FolderPath); !r) {
        engine::LogError("could not save " + path + ": cannot create the folder (" + r.error + ")");
        return false;
    }
    if (auto r = engine::WriteFileAtomic(path, savefile::Wrap(json)); !r) {
        engine::LogError("could not save " + path + ": " + r.error);
        return false;
    }
    return true;
}

bool DatabaseManager::Save(const std::string& json, DatabasefileType type) {
    if (!Instance) {
        engine::LogError("no save files without a DatabaseManager: file type " + std::to_string(ToInt(type)) +
                         " not saved");
        return false;
    }
    return Instance->SaveJsonToLocal(json, type);
}

std::string DatabaseManager::LoadLocalToJson(DatabasefileType type) {
    const std::string path = FilePathForType(type);
    if (path.empty() || !engine::FileExists(path)) return {};
    std::string error;
    auto bytes = engine::ReadWholeFile(path, &error);
    if (!bytes) {
        SetAsideUnreadable(type, "it cannot be read (" + error + ")");
        return {};
    }
    auto unwrapped = savefile::Unwrap(*bytes);
    if (!unwrapped.ok) {
        SetAsideUnreadable(type, unwrapped.problem);
        return {};
    }
    return std::move(unwrapped.text);
}

void DatabaseManager::SetAsideUnreadable(DatabasefileType type, const std::string& problem) {
    const std::string path = FilePathForType(type);
    if (path.empty()) return;
    Problem p{type, path, problem, {}};
    if (readOnly_) {
        problems_.push_back(std::move(p));
        return;
    }
    if (auto kept = engine::KeepAside(path)) {
        p.keptAs = *kept;
        engine::LogError("save file " + path + " is unreadable: " + problem + "; kept as " + *kept +
                         ", starting with its defaults");
    } else {
        stuck_.insert(type);
        engine::LogError(
            "save file " + path + " is unreadable: " + problem +
            "; it could not be moved aside, so it is left alone and not saved over; starting with "
            "its defaults");
    }
    problems_.push_back(std::move(p));
}
