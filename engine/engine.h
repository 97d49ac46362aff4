// The running engine: owns every scene object and the systems, and runs one frame at a time.
//
// Frame order: input and pointer events, Start of newly made components, fixed steps (every 0.02 s of
// game time: FixedUpdate, then bodies and trigger contacts, then the input's step edges are cleared),
// Update, delayed calls, routines, tweens, audio, end-of-frame destruction and scene loads. The backend
// then asks for the draw list.
//
// Input and fixed steps: a frame runs as many steps as its game time holds (none in a short frame, several
// in a long one). What was fed before the frame, and what the UI's pointer handlers did with it, is in
// place before the first step; so the first step sees every edge since the step before it, and the
// frame's other steps see none (Input's ...SinceStep reads). Edges wait across frames without a step, and
// go at the end of a frame without game time (paused) and at a scene load.
//
// Order within a phase: Start, FixedUpdate and Update run component by component in the order the
// components were made (AddComponent), across objects and within one object alike. A scene builder
// decides who goes first by making it first: the player before the camera that follows it. A component
// made during a frame (in an Update, a delayed call, a Start of another...) starts at the beginning of the
// next frame, or in the same pass when made by a Start, and from then on takes its place by creation:
// after everything made before it, even a component that waited, inactive, to start.
//
// Destruction: Destroy marks an object (or a component) at once and removes it at the end of the frame;
// a delayed Destroy counts game time, so a paused game keeps its objects. Outside a frame it takes effect at
// once, except from an Awake: the AddComponent that runs it still returns the component, so the object
// only goes at the start of the next frame (or with the next Destroy outside one). OnDestroy runs children
// before their parent (depth first, siblings in order), so a child can still reach its parent while it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/layer_lists.h"
#include "engine/object.h"
#include "engine/time.h"

namespace engine {

class Physics2D;
class TweenManager;
class Input;
class UISystem;
class AudioSystem;
class RenderWorld;
struct DrawList;

class Engine {
  public:
    Engine();  // becomes the current engine
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    static Engine& Get();  // the current engine; aborts with a message when there is none

    // Runs one frame of `realSeconds` of real time.
    void Step(float realSeconds);
    // Fills the draw list of what the frame shows.
    void BuildDrawList(DrawList& out);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // ---- scenes ----
    using SceneBuilder = std::function<void()>;
    void RegisterScene(int index, SceneBuilder build);
    // Replaces every object that does not survive scene loads with the scene's objects, at the end of
    // this frame (at once when no frame is running).
    void LoadScene(int index);
    int activeScene() const { return activeScene_; }
    bool HasScene(int index) const { return scenes_.count(index) > 0; }

    // ---- templates ----
    using TemplateBuilder = std::function<GameObject*()>;
    void RegisterTemplate(const std::string& path, TemplateBuilder build);
    bool HasTemplate(const std::string& path) const { return templates_.count(path) > 0; }
    // Builds the template's object; nullptr (and a log line) when no such template exists.
    GameObject* Instantiate(const std::string& path, Vector3 position = {}, Transform* parent = nullptr);
    // Builds it under parent, keeping the local position the template gave it (UI cells, children).
    GameObject* Instantiate(const std::string& path, Transform* parent);

    // ---- objects ----
    GameObject* CreateObject(const std::string& name, Transform* parent);
    // Live objects in creation order (those pending destruction included).
    const std::vector<GameObject*>& objects() const { return order_; }
    // How many components were ever made: a frame that made none built nothing new.
    std::uint64_t componentsMade() const { return nextComponent_; }
    // The same, layer by layer.
    const LayerLists& layerLists() const { return layerLists_; }
    void Destroy(GameObject* obj, float delay = 0);
    void Destroy(Component* c);

    // ---- delayed calls and routines ----
    void Invoke(Component* owner, std::function<void()> fn, float delay, bool realTime);
    void CancelInvokes(Component* owner);
    RoutineId StartRoutine(Component* owner, Routine r);
    void StopRoutine(RoutineId id);
    void StopRoutines(Component* owner);
    std::size_t runningRoutines() const { return routines_.size(); }

    // ---- systems ----
    Physics2D& physics() { return *physics_; }
    TweenManager& tweens() { return *tweens_; }
    Input& input() { return *input_; }
    UISystem& ui() { return *ui_; }
    AudioSystem& audio() { return *audio_; }
    RenderWorld& render() { return *render_; }

  private:
    friend class GameObject;
    struct Delayed {
        Ref<Component> owner;
        Component* ownerRaw;
        std::function<void()> fn;
        double due;
        bool realTime;
    };
    struct Running {
        std::uint64_t id;
        Ref<Component> owner;
        Component* ownerRaw;
        Routine::Handle handle;
        double until = 0;
        long frame = 0;  // frame in which the wait began
    };
    struct PendingDestroy {
        Ref<GameObject> obj;
        double due;
    };

    void AttachComponent(Component* c, std::uint32_t calls);
    static void InsertByCreation(std::vector<Component*>& list, Component* c);
    void StartPending();
    void RunFixedStep();
    void RunUpdate();
    void RunLateUpdate();
    void RunDelayed();
    void RunRoutines();
    void Resume(Running& r);
    void Arm(Running& r);
    void FlushDestroyed();
    void DestroyNow(GameObject* obj);
    void DoLoadScene(int index);

    Clock clock_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<RenderWorld> render_;

    std::map<int, SceneBuilder> scenes_;
    std::map<std::string, TemplateBuilder> templates_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool inFrame_ = false;

    // Every object it made, in creation order; the engine owns them and deletes them as they go.
    std::vector<GameObject*> order_;
    std::uint64_t nextObject_ = 1;
    LayerLists layerLists_;
    std::vector<Component*> starting_;
    std::vector<Component*> updating_;
    std::vector<Component*> fixedUpdating_;
    std::vector<Component*> lateUpdating_;
    std::uint64_t nextComponent_ = 1;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    // FlushDestroyed's working lists, kept so that a frame that destroys something allocates nothing: the
    // queues as taken in a round, and the live objects that lost a component.
    std::vector<PendingDestroy> destroyTaken_;
    std::vector<Component*> componentsTaken_;
    std::vector<GameObject*> lostComponents_;
    // What went since the lists were last closed up: objects and components, and the serials and layers
    // the lists are closed up by. Closing up looks only at these, never at every entry.
    std::vector<GameObject*> gone_, deleting_;
    std::vector<Component*> goneComponents_;
    std::vector<std::uint64_t> goneSerials_;
    std::vector<LayerLists::Gone> goneLayers_;
    std::vector<Component*> startWaiting_;  // StartPending's, swapped with starting_ each frame
    // DestroyNow's (kept while not in use; a nested call makes its own).
    std::vector<GameObject*> destroySubtree_, destroyStack_;
    void CloseUpLists();
    bool needsCompaction_ = false;
    // Whether any object went since the last compaction: the lists of objects are looked at only then.
    bool objectsGone_ = false;
    // Inside FlushDestroyed (or the engine's own end): a Destroy called from an OnDestroy only queues, and
    // the running flush takes it in its next round.
    bool flushing_ = false;
    // Inside an Awake: a Destroy outside a frame waits, so AddComponent never returns freed memory.
    int awakening_ = 0;

    std::vector<Delayed> delayed_;
    std::vector<Running> routines_;
    std::uint64_t nextRoutineId_ = 1;
};

}  // namespace engine
