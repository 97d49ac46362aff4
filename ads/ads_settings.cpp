/*
 * Builds the advert settings in two layers: FromAsset reads and checks the data asset, then Load
 * lays the command line's overrides on top. The overrides live in one process-wide object that
 * CommandLine returns by reference, so they must be written before Load runs; settings already
 * loaded do not change.
 */
#include "ads/ads_settings.h"

#include "engine/assets.h"
#include "base/static_services.h"

namespace {
double Seconds(const engine::DataNode& n, const char* field, double most) {
    const float v = n.Float(field);
    // Written as a negated range so that NaN, which fails every comparison, is rejected too. With
    // a limit of 600, 600 passes and 601 fails.
    if (!(v >= 0 && v <= most)) n.Fail(field, "must be from 0 to " + std::to_string(static_cast<int>(most)));
    return v;
}

std::string UnitId(const engine::DataNode& n, const char* field) {
    std::string id = n.String(field);
    if (id.empty()) n.Fail(field, "must not be empty");
    return id;
}
}  // namespace

AdsSettings AdsSettings::FromAsset(const engine::DataAsset& asset) {
    const engine::DataNode n = asset.root();
    AdsSettings s;
    s.BannerAdUnitId = UnitId(n, "BannerAdUnitId");
    s.GameCompleteAdUnitId = UnitId(n, "GameCompleteAdUnitId");
    s.GameStartAdUnitId = UnitId(n, "GameStartAdUnitId");
    s.HeroPickAdUnitId = UnitId(n, "HeroPickAdUnitId");
    const float fill = n.Float("fillRate");
    if (!(fill >= 0 && fill <= 1)) n.Fail("fillRate", "must be from 0 to 1");
    s.fillRate = fill;
    s.loadDelaySeconds = Seconds(n, "loadDelaySeconds", 600);
    s.failToShow = n.Bool("failToShow");
    s.rewardSeconds = Seconds(n, "rewardSeconds", 600);
    return s;
}

AdsSettings AdsSettings::Load() {
    AdsSettings s = FromAsset(engine::Assets::LoadData(AssetPath));
    const Overrides& o = CommandLine();
    // Presence is tested, not the value, so an override of 0 still replaces the asset's rate.
    if (o.fillRate) s.fillRate = *o.fillRate;
    if (o.loadDelaySeconds) s.loadDelaySeconds = *o.loadDelaySeconds;
    if (o.rewardSeconds) s.rewardSeconds = *o.rewardSeconds;
    if (o.failToShow) s.failToShow = *o.failToShow;
    return s;
}

AdsSettings::Overrides& AdsSettings::CommandLine() {
    // Built on first use, so it is ready even during static initialisation.
    static Overrides o;
    return o;
}

void AdsSettings::ResetOverrides() {
    CommandLine() = {};
}

namespace {
bool NoOverrides() {
    const AdsSettings::Overrides& o = AdsSettings::CommandLine();
    return !o.fillRate && !o.loadDelaySeconds && !o.rewardSeconds && !o.failToShow;
}
const GameWideRegistration kOverrides{
    "AdsSettings overrides", {"o"}, &AdsSettings::ResetOverrides, &NoOverrides};
}  // namespace
