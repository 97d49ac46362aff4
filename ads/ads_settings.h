// AdsSettings: the ad unit identifier of every placement and how the local advert stand-in behaves (its
// fill rate, load delay, failures to show and the seconds a rewarded advert runs before it rewards), read
// from the data asset "Prefabs/Ads/AdsSettings"; the command line may override the stand-in's behaviour.
#pragma once

#include <optional>
#include <string>

namespace engine {
struct DataAsset;
}

struct AdsSettings {
    static constexpr const char* AssetPath = "Prefabs/Ads/AdsSettings";

    std::string BannerAdUnitId, GameCompleteAdUnitId, GameStartAdUnitId, HeroPickAdUnitId;
    double fillRate = 1;          // share of load requests that get an advert, 0 to 1
    double loadDelaySeconds = 1;  // real seconds from a request to its answer
    bool failToShow = false;      // every show fails
    double rewardSeconds = 5;     // real seconds a rewarded advert runs before the reward is earned

    // ContentError naming the file and the field when one is missing, mistyped or out of range.
    static AdsSettings FromAsset(const engine::DataAsset& asset);
    // The asset with the command line's overrides applied.
    static AdsSettings Load();

    // What the command line asked for (--ads-fill, --ads-delay, --ads-fail-show); kept for the process,
    // forgotten by ResetOverrides (tests).
    struct Overrides {
        std::optional<double> fillRate, loadDelaySeconds, rewardSeconds;
        std::optional<bool> failToShow;
    };
    static Overrides& CommandLine();
    static void ResetOverrides();
};
