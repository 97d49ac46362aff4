// The value rule of a bought stat and the order of characters.
#include "persistence/character_model.h"

float StatsModel::GetCharValue() const {
    if (!charStatsInfoModel) return 0;
    return charStatsInfoModel->levelContributeAmount * static_cast<float>(charStatsGrade);
}

int CharacterModel::CompareTo(const CharacterModel& other) const {
    const int a = ToInt(id), b = ToInt(other.id);
    return a < b ? -1 : (a > b ? 1 : 0);
}
