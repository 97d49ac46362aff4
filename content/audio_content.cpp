// The positional sound carrier and the audio manager's clips, each a recipe under Sounds/, read at once and
// made when first played (engine/audio_synth.h).
#include "content/audio_content.h"

#include "content/templates.h"
#include "engine/audio.h"
#include "engine/audio_synth.h"
#include "engine/engine.h"
#include "scene/audio_manager.h"

using namespace engine;

namespace {
AudioManager::Clip Sound(const char* name) {
    return AudioClips::Load(std::string("Sounds/") + name);
}

// Music is long: the manager has it made a slice a frame when a scene first asks for it, so a run's music
// is not made (nor kept) while the player is in the menu.
AudioManager::Clip Music(const char* name) {
    return AudioClips::Load(std::string("Sounds/") + name);
}

GameObject* BuildAudio3D() {
    GameObject* o = GameObject::Create("Audio3D");
    auto* s = o->AddComponent<AudioSource>();
    s->SetSpatialBlend(1);
    s->SetMinDistance(kAudio3DMinDistance);
    s->SetMaxDistance(kAudio3DMaxDistance);
    s->SetClip(Sound("Bomb1"));  // what AudioType3D::Bomb plays
    return o;
}
}  // namespace

void RegisterAudioTemplates(Engine& engine) {
    engine.RegisterTemplate(TemplatePaths::Audio3D, BuildAudio3D);
}

AudioManager* AddAudioManager(GameObject* host) {
    auto* a = host->AddComponent<AudioManager>();
    a->jump = Sound("Jump");
    a->fall = Sound("Fall");
    a->diamond = Sound("Diamond");
    a->poison = Sound("Poison");
    a->life = Sound("Life");
    a->box = Sound("Box");
    a->magnet = Sound("Magnet");
    a->gold = Sound("Gold");
    a->trap = Sound("Trap");
    a->enermy = Sound("Enermy");
    a->highScore = Sound("HighScore");
    a->openBox = Sound("OpenBox");
    a->powerUp = Sound("PowerUp");
    a->end = Sound("End");
    a->rocket1 = Sound("RocketStart");
    a->rocket2 = Sound("RocketLoop");
    a->unlockChar = Sound("UnlockChar");
    a->barrierCollison = Sound("BarrierCollison");
    a->cannonFire = Sound("CannonFire");
    a->cannonBallExplosion = Sound("CannonBallExplosion");
    a->bombClips = {Sound("Bomb1"), Sound("Bomb2"), Sound("Bomb3")};
    const AudioManager::Clip menu = Music("MusicMenu");
    a->bgm = {Music("MusicRun1"), Music("MusicRun2"), menu};  // the menu's is last
    a->buttons = {Sound("ButtonNormal"), Sound("ButtonShow"), Sound("ButtonDismiss"), Sound("ButtonHigh")};
    a->highScoreBar = Sound("HighScoreBar");
    a->upgradeStats = Sound("UpgradeStats");
    a->_audio3DPrefab = TemplatePaths::Audio3D;
    return a;
}
