#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/audio.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render_world.h"
#include "engine/sorted_drop.h"
#include "engine/tween.h"
#include "engine/ui_system.h"

namespace engine {

namespace {
Engine*& CurrentSlot() {
    static Engine* current = nullptr;
    return current;
}
constexpr int kMaxFixedStepsPerFrame = 8;
// Clock sums drift by a rounding or two: a fixed step that is due up to this much late still runs now.
constexpr double kStepSlack = 1e-7;
// A wait, a delayed call or a delayed destroy that is due up to this many seconds from now is due now.
constexpr double kDueSlack = 1e-9;
// Destroying may destroy more (an OnDestroy that destroys another object): rounds of the queues are run
// until one destroys nothing, at most this many, so a destroy that re-arms itself cannot hang the frame.
constexpr int kMostDestroyRounds = 16;
}  // namespace

Engine::Engine()
    : physics_(std::make_unique<Physics2D>()),
      tweens_(std::make_unique<TweenManager>()),
      input_(std::make_unique<Input>()),
      ui_(std::make_unique<UISystem>()),
      audio_(std::make_unique<AudioSystem>()),
      render_(std::make_unique<RenderWorld>()) {
    CurrentSlot() = this;
}

Engine::~Engine() {
    // Objects go first, while the systems they unregister from still exist.
    flushing_ = true;
    std::vector<GameObject*> all;
    for (GameObject* o : order_)
        if (!o->transform()->parent()) all.push_back(o);
    for (GameObject* o : all) DestroyNow(o);
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    delayed_.clear();
    for (GameObject* o : order_) delete o;  // oldest first, as they were always freed
    order_.clear();
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

Engine* Engine::Current() {
    return CurrentSlot();
}

Engine& Engine::Get() {
    Engine* e = CurrentSlot();
    if (!e) {
        std::fprintf(stderr, "engine: used before an engine was created\n");
        std::abort();
    }
    return *e;
}

// ---- frame ----

void Engine::Step(float realSeconds) {
    CurrentSlot() = this;
    // What an Awake destroyed outside a frame goes before the frame sees it.
    if (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) FlushDestroyed();
    inFrame_ = true;
    Clock& c = clock_;
    c.unscaledDeltaTime = realSeconds;
    c.deltaTime = std::min(realSeconds, c.maximumDeltaTime) * c.timeScale;
    c.time += c.deltaTime;
    c.unscaledTime += realSeconds;
    ++c.frameCount;

    input_->BeginFrame();
    ui_->ProcessPointerEvents();
    StartPending();

    c.fixedAccumulator += c.deltaTime;
    int steps = 0;
    while (c.fixedAccumulator + kStepSlack >= c.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
        RunFixedStep();
        input_->ClearStepEdges();  // each press goes to the first step after it, and to that one only
        c.fixedAccumulator -= c.fixedDeltaTime;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) c.fixedAccumulator = 0;
    // Over a paused game nothing pressed is game input; with game time but no step yet, it waits.
    const bool gameTimeStood = c.deltaTime <= 0;

    RunUpdate();
    RunDelayed();
    RunRoutines();
    tweens_->Update(c.deltaTime, c.unscaledDeltaTime);
    RunLateUpdate();
    audio_->Update();
    if (gameTimeStood) input_->ClearStepEdges();
    FlushDestroyed();
    if (pendingScene_ >= 0) {
        const int scene = pendingScene_;
        pendingScene_ = -1;
        DoLoadScene(scene);
    }
    inFrame_ = false;
}

void Engine::BuildDrawList(DrawList& out) {
    out.Clear();
    render_->Build(out);
    ui_->Build(out);
}

void Engine::InsertByCreation(std::vector<Component*>& list, Component* c) {
    // Nearly always the newest component: it goes at the end.
    if (list.empty() || list.back()->creation_ < c->creation_) {
        list.push_back(c);
        return;
    }
    const auto at = std::upper_bound(list.begin(), list.end(), c, [](const Component* a, const Component* b) {
        return a->creation_ < b->creation_;
    });
    list.insert(at, c);
}

void Engine::StartPending() {
    // Components made during a Start are started in the same pass.
    std::vector<Component*>& waiting = startWaiting_;
    waiting.clear();
    for (std::size_t i = 0; i < starting_.size(); ++i) {
        Component* comp = starting_[i];
        if (comp->destroyed_) continue;
        if (!comp->isActiveAndEnabled()) {
            waiting.push_back(comp);  // starts once it is first active
            continue;
        }
        comp->started_ = true;
        if (comp->calls_ & kCallsStart) comp->Start();
        if (comp->calls_ & kCallsUpdate) InsertByCreation(updating_, comp);
        if (comp->calls_ & kCallsFixedUpdate) InsertByCreation(fixedUpdating_, comp);
        if (comp->calls_ & kCallsLateUpdate) InsertByCreation(lateUpdating_, comp);
    }
    starting_.swap(waiting);
}

void Engine::RunFixedStep() {
    Clock& c = clock_;
    // FixedUpdate sees the fixed step as deltaTime; the frame's own value is put back afterwards
    // for Update and the tweens.
    const float frameDelta = c.deltaTime;
    c.deltaTime = c.fixedDeltaTime;
    c.inFixedStep = true;
    const std::size_t n = fixedUpdating_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* comp = fixedUpdating_[i];
        if (comp->isActiveAndEnabled()) comp->FixedUpdate();
    }
    physics_->Step(c.fixedDeltaTime);
    c.inFixedStep = false;
    c.deltaTime = frameDelta;
}

// Components join updating_ in the order they were started, and that is the order they run in.
void Engine::RunUpdate() {
    const std::size_t n = updating_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* comp = updating_[i];
        if (comp->isActiveAndEnabled()) comp->Update();
    }
}

void Engine::RunLateUpdate() {
    const std::size_t n = lateUpdating_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* comp = lateUpdating_[i];
        if (comp->isActiveAndEnabled()) comp->LateUpdate();
    }
}

// ---- delayed calls ----

void Engine::Invoke(Component* owner, std::function<void()> fn, float delay, bool realTime) {
    const double now = realTime ? clock_.unscaledTime : clock_.time;
    // A delay of 0 asked for during Update still runs in this frame, as RunDelayed follows
    // RunUpdate; asked for in a routine, it waits for the next frame.
    delayed_.push_back({Ref<Component>(owner), owner, std::move(fn), now + delay, realTime});
}

// Only empties the entries, since RunDelayed may be walking the vector by index; it erases them at
// its end.
void Engine::CancelInvokes(Component* owner) {
    for (auto& d : delayed_)
        if (d.ownerRaw == owner) d.fn = nullptr;
}

void Engine::RunDelayed() {
    // Calls made by a call wait for the next frame, so a call that re-arms itself runs once a frame.
    const std::size_t n = delayed_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!delayed_[i].fn) continue;
        const double now = delayed_[i].realTime ? clock_.unscaledTime : clock_.time;
        if (delayed_[i].due > now + kDueSlack) continue;
        auto fn = std::move(delayed_[i].fn);
        delayed_[i].fn = nullptr;
        Component* owner = delayed_[i].owner.get();
        if (owner && !owner->destroyed_) fn();
    }
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return !d.fn || !d.owner; }),
        delayed_.end());
}

// ---- routines ----

RoutineId Engine::StartRoutine(Component* owner, Routine r) {
    // Takes over the coroutine and runs it at once up to its first wait. One that finishes there
    // is never stored, so its id matches nothing.
    Routine::Handle h = r.release();
    if (!h) return {};
    const std::uint64_t id = nextRoutineId_++;
    Running run{id, Ref<Component>(owner), owner, h};
    Resume(run);
    if (run.handle) routines_.push_back(std::move(run));
    return {id};
}

void Engine::Resume(Running& r) {
    r.handle.resume();
    if (r.handle.done()) {
        r.handle.destroy();
        r.handle = {};
        return;
    }
    Arm(r);
}

void Engine::Arm(Running& r) {
    const RoutineWait& w = r.handle.promise().wait;
    // The frame number keeps the routine from resuming again in the frame in which it began to
    // wait. Timed waits also fix their end here: 0.5 game seconds begun at time 2 end at 2.5.
    r.frame = clock_.frameCount;
    if (w.kind == WaitKind::GameSeconds) r.until = clock_.time + w.seconds;
    if (w.kind == WaitKind::RealSeconds) r.until = clock_.unscaledTime + w.seconds;
}

void Engine::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id.value && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
}

void Engine::StopRoutines(Component* owner) {
    for (auto& r : routines_)
        if (r.ownerRaw == owner && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
}

void Engine::RunRoutines() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!routines_[i].handle) continue;
        if (!routines_[i].owner || routines_[i].owner->destroyed_) {
            routines_[i].handle.destroy();
            routines_[i].handle = {};
            continue;
        }
        Running& r = routines_[i];
        if (r.frame >= clock_.frameCount) continue;  // began waiting this frame
        const RoutineWait& w = r.handle.promise().wait;
        bool ready = true;
        if (w.kind == WaitKind::GameSeconds) ready = clock_.time + kDueSlack >= r.until;
        if (w.kind == WaitKind::RealSeconds) ready = clock_.unscaledTime + kDueSlack >= r.until;
        if (w.kind == WaitKind::Until) ready = !w.until || w.until();
        if (!ready) continue;
        // Resuming may start routines and grow the vector: work on a copy of the handle.
        Running copy{r.id, r.owner, r.ownerRaw, r.handle, r.until, r.frame};
        routines_[i].handle = {};
        Resume(copy);
        routines_[i] = std::move(copy);
    }
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const Running& r) { return !r.handle; }),
        routines_.end());
}

// ---- scenes and templates ----

void Engine::RegisterScene(int index, SceneBuilder build) {
    scenes_[index] = std::move(build);
}

void Engine::LoadScene(int index) {
    if (!scenes_.count(index)) {
        LogError("no scene is registered under index " + std::to_string(index));
        return;
    }
    // Within a frame the load waits until Step has finished its passes, and the last request wins.
    if (inFrame_)
        pendingScene_ = index;
    else
        DoLoadScene(index);
}

void Engine::DoLoadScene(int index) {
    std::vector<GameObject*> roots;
    for (GameObject* o : order_)
        if (!o->transform()->parent() && !o->survivesLoad_) roots.push_back(o);
    for (GameObject* o : roots) Destroy(o);
    FlushDestroyed();
    activeScene_ = index;
    input_->ClearStepEdges();  // a press made for the old scene is none for the new one
    clock_.sceneLoadTime = clock_.time;
    ++clock_.sceneLoads;
    scenes_[index]();
}

void Engine::RegisterTemplate(const std::string& path, TemplateBuilder build) {
    templates_[path] = std::move(build);
}

GameObject* Engine::Instantiate(const std::string& path, Transform* parent) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        LogError("no object template is registered under \"" + path + "\"");
        return nullptr;
    }
    GameObject* obj = it->second();
    if (obj && parent) obj->transform()->SetParent(parent, false);
    return obj;
}

GameObject* Engine::Instantiate(const std::string& path, Vector3 position, Transform* parent) {
    GameObject* obj = Instantiate(path, parent);
    // Set after parenting, so the requested position has the last word over the template's own
    // placement.
    if (obj) obj->transform()->SetPosition(position);
    return obj;
}

// ---- objects ----

GameObject* Engine::CreateObject(const std::string& name, Transform* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(this, name));
    GameObject* raw = obj.get();
    raw->serial_ = nextObject_++;
    order_.push_back(raw);
    obj.release();  // order_ owns it from here on
    layerLists_.Add(raw, raw->layer(), raw->serial_);
    if (parent) raw->transform()->SetParent(parent, false);
    return raw;
}

void Engine::AttachComponent(Component* c, std::uint32_t calls) {
    c->calls_ = calls;
    c->creation_ = nextComponent_++;
    ++awakening_;
    c->Awake();
    --awakening_;
    if (calls & (kCallsStart | kCallsUpdate | kCallsFixedUpdate | kCallsLateUpdate)) starting_.push_back(c);
}

void Engine::Destroy(GameObject* obj, float delay) {
    if (!obj || obj->pendingDestroy_) return;
    if (delay <= 0) {
        obj->pendingDestroy_ = true;
        obj->SpreadUp();
        obj->transform()->NoteChanged();
    }
    destroyQueue_.push_back({Ref<GameObject>(obj), delay <= 0 ? -1.0 : clock_.time + delay});
    if (!inFrame_ && delay <= 0 && awakening_ == 0) FlushDestroyed();
}

void Engine::Destroy(Component* c) {
    if (!c || c->destroyed_ || c->pendingDestroy_) return;
    c->pendingDestroy_ = true;
    if (c->owner_) c->owner_->transform()->NoteChanged();
    componentDestroyQueue_.push_back(c);
    if (!inFrame_ && awakening_ == 0) FlushDestroyed();
}

void Engine::DestroyNow(GameObject* obj) {
    // Depth first: children are gone before their parent.
    std::vector<GameObject*> subtree = std::move(destroySubtree_);
    std::vector<GameObject*> stack = std::move(destroyStack_);
    subtree.clear();
    stack.assign(1, obj);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        for (Transform* t : o->transform()->children()) stack.push_back(t->gameObject());
    }
    for (GameObject* o : subtree) o->pendingDestroy_ = o->pendingUp_ = true;
    obj->transform()->NoteChanged();
    // By index: an OnDestroy may add components to its own object, and those go with it too.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        auto& comps = (*it)->components_;
        for (std::size_t k = 0; k < comps.size(); ++k) {
            Component* comp = comps[k].get();
            if (comp->destroyed_) continue;
            comp->destroyed_ = true;
            goneComponents_.push_back(comp);
            comp->OnDestroy();
            comp->MarkDead();
        }
    }
    for (GameObject* o : subtree) {
        o->MarkDead();
        gone_.push_back(o);
    }
    if (Transform* p = obj->transform()->parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj->transform()), sib.end());
        p->ShapeChanged();
        obj->transform()->CarryAreas(-1);
        obj->transform()->parent_ = nullptr;
        ++Transform::parentChanges_;
    }
    needsCompaction_ = true;
    destroySubtree_ = std::move(subtree);
    destroyStack_ = std::move(stack);
    objectsGone_ = true;
}

void Engine::FlushDestroyed() {
    if (flushing_) return;
    flushing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{flushing_};
    for (int round = 0; round < kMostDestroyRounds; ++round) {
        bool any = false;
        // Taken whole (what an OnDestroy destroys goes to the next round), into lists that keep their room.
        componentsTaken_.swap(componentDestroyQueue_);
        for (Component* c : componentsTaken_) {
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            goneComponents_.push_back(c);
            c->OnDestroy();
            c->MarkDead();
            lostComponents_.push_back(c->owner_);
            needsCompaction_ = true;
            any = true;
        }
        componentsTaken_.clear();
        destroyTaken_.swap(destroyQueue_);
        for (auto& p : destroyTaken_) {
            if (!p.obj) continue;
            if (p.due > clock_.time + kDueSlack) {
                destroyQueue_.push_back(std::move(p));
                continue;
            }
            DestroyNow(p.obj.get());
            any = true;
        }
        destroyTaken_.clear();
        if (!any) break;
    }
    if (!needsCompaction_) return;
    needsCompaction_ = false;
    CloseUpLists();
}

void Engine::CloseUpLists() {
    // The phases' lists are in creation order (InsertByCreation), so what went is found by its place.
    auto creation = [](const Component* c) { return c->creation_; };
    std::sort(goneComponents_.begin(), goneComponents_.end(),
              [](const Component* a, const Component* b) { return a->creation_ < b->creation_; });
    goneSerials_.clear();
    for (const Component* c : goneComponents_)
        if (goneSerials_.empty() || goneSerials_.back() != c->creation_) goneSerials_.push_back(c->creation_);
    goneComponents_.clear();
    // Not the waiting starts: a component made inside another's Awake waits ahead of it, out of creation
    // order, and that list is short.
    starting_.erase(
        std::remove_if(starting_.begin(), starting_.end(), [](const Component* c) { return c->destroyed_; }),
        starting_.end());
    DropSorted(updating_, goneSerials_, creation);
    DropSorted(fixedUpdating_, goneSerials_, creation);
    DropSorted(lateUpdating_, goneSerials_, creation);
    for (auto& d : delayed_)
        if (d.fn && (!d.owner || d.owner->destroyed_)) d.fn = nullptr;
    for (auto& r : routines_)
        if (r.handle && (!r.owner || r.owner->destroyed_)) {
            r.handle.destroy();
            r.handle = {};
        }
    // Free components, then objects. A live object holds a destroyed component only if that component
    // was destroyed alone; whatever an object's destruction took goes with the object.
    for (GameObject* o : lostComponents_) {
        if (!o || !o->IsAlive()) continue;
        auto& comps = o->components_;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](const auto& c) { return c->destroyed_; }),
                    comps.end());
    }
    lostComponents_.clear();
    if (!objectsGone_) return;
    objectsGone_ = false;
    std::sort(gone_.begin(), gone_.end(),
              [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    gone_.erase(std::unique(gone_.begin(), gone_.end()), gone_.end());
    goneSerials_.clear();
    goneLayers_.clear();
    for (const GameObject* o : gone_) {
        goneSerials_.push_back(o->serial_);
        goneLayers_.push_back({o->serial_, o->layer_});
    }
    DropSorted(order_, goneSerials_, [](const GameObject* o) { return o->serial_; });
    layerLists_.Drop(goneLayers_);
    // Oldest first, as they always went; a destructor that destroys more cannot touch the list in use.
    deleting_.swap(gone_);
    for (GameObject* o : deleting_) delete o;
    deleting_.clear();
}

}  // namespace engine
