#pragma once
// What the windowed renderers share: handlers run from the toolkit's callbacks with the
// program's End kept aside, and a view per loaded form and per control, kept in step with
// the model lazily (a change marks its view; sync draws what was marked).
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "forms/renderer.h"

namespace forms::retained {

// Runs a piece of model code from inside a toolkit callback: an exception must not cross
// the toolkit's frames, so the program's End is kept for the renderer to rethrow once the
// toolkit has returned to it, and anything else is swallowed. Nothing runs while an End is
// kept. True when this action ended the program.
bool guarded(const std::function<void()>& action);
// Whether an End is waiting to be rethrown (input is then ignored).
bool ending();
// How many guarded actions are running (windows are deleted only when none is).
int callback_depth();
// Throws the kept End, if any.
void rethrow_end();
// Forgets a kept End (a new run starts).
void clear_end();

// The bookkeeping of the views. `Toolkit` is the renderer deriving from it and gives the
// toolkit's half:
//   void make_widgets(FormView&, const std::vector<ControlView*>& fresh);
//   void sync_form(FormView&);  void sync_control(ControlView&);
//   void synced(FormView&, bool controls_changed);  (after each form's sync)
//   void arm_timer(ControlView&);  void detach(FormView&);  bool on_screen(const FormView&);
// FormView has form, views, dirty, form_dirty, needs_build; ControlView control, form, dirty
// and timer_armed.
template <class Toolkit, class FormView, class ControlView>
class Views : public Renderer {
 public:
  void form_unloaded(Form& form) override {
    auto it = views_.find(&form);
    if (it == views_.end()) return;
    toolkit().detach(*it->second);
    // A control of this window may be running its handler right now: the window goes once
    // no handler is running.
    graveyard_.push_back(std::move(it->second));
    views_.erase(it);
  }

  void changed(Form& form, Control* control) override {
    auto* fv = static_cast<FormView*>(form.renderer_data);
    if (!fv) return;
    dirty_ = true;
    if (!control) {
      fv->form_dirty = true;
      return;
    }
    auto* cv = static_cast<ControlView*>(control->renderer_data);
    if (!cv) {
      fv->needs_build = true;
      return;
    }
    if (control->kind() == Kind::Timer) {
      toolkit().arm_timer(*cv);
      return;
    }
    if (!cv->dirty) {
      cv->dirty = true;
      fv->dirty.push_back(cv);
    }
  }

 protected:
  // The view of a form already shown, its new controls built; nullptr for a form not seen yet.
  FormView* known_view(Form& form) {
    auto it = views_.find(&form);
    if (it == views_.end()) return nullptr;
    if (it->second->needs_build) build(*it->second);
    return it->second.get();
  }

  // Takes a new form's view, its window made, and builds its controls. The view names its
  // form from the start: the window's first messages may need it.
  FormView& adopt(Form& form, std::unique_ptr<FormView> fv) {
    form.renderer_data = fv.get();
    FormView& ref = *fv;
    views_[&form] = std::move(fv);
    build(ref);
    return ref;
  }

  // Makes the views of controls that have none yet; all of them are drawn at the next sync.
  void build(FormView& fv) {
    fv.needs_build = false;
    std::vector<ControlView*> fresh;
    for (auto& control : fv.form->controls()) {
      if (control->renderer_data) continue;
      auto cv = std::make_unique<ControlView>();
      cv->control = control.get();
      cv->form = &fv;
      control->renderer_data = cv.get();
      fresh.push_back(cv.get());
      fv.views.push_back(std::move(cv));
    }
    toolkit().make_widgets(fv, fresh);
    for (ControlView* cv : fresh) {
      cv->dirty = true;
      fv.dirty.push_back(cv);
      if (cv->control->kind() == Kind::Timer) toolkit().arm_timer(*cv);
    }
    dirty_ = true;
  }

  // Draws what changed in the model since the last sync.
  void sync() {
    if (!dirty_ || syncing_) return;
    syncing_ = true;
    struct Done {
      bool& syncing;
      ~Done() { syncing = false; }
    } done{syncing_};
    dirty_ = false;
    for (auto& [form, fv] : views_) {
      if (fv->needs_build) build(*fv);
      if (fv->form_dirty) toolkit().sync_form(*fv);
      // Handlers of a sync never run, but the list is kept stable while walked.
      std::vector<ControlView*> dirty;
      dirty.swap(fv->dirty);
      for (ControlView* cv : dirty) toolkit().sync_control(*cv);
      toolkit().synced(*fv, !dirty.empty());
    }
  }

  // Waits for the user while a form is loaded and something can still happen; windows of
  // unloaded forms go whenever no handler is running.
  template <class Wait>
  void loop_until_unloaded(Wait wait) {
    while (!Form::loaded_forms().empty()) {
      sync();
      if (callback_depth() == 0) graveyard_.clear();
      if (!anything_can_happen()) break;
      wait();
      rethrow_end();
    }
    sync();
    graveyard_.clear();
  }

  // Whether a window is on screen or a timer armed: without either, nothing can ever happen.
  bool anything_can_happen() {
    for (auto& [form, fv] : views_) {
      if (toolkit().on_screen(*fv)) return true;
      for (auto& cv : fv->views)
        if (cv->timer_armed) return true;
    }
    return false;
  }

  // The renderer goes: the model's objects are forgotten, the windows go.
  void detach_all() {
    for (auto& [form, view] : views_) toolkit().detach(*view);
    views_.clear();
    graveyard_.clear();
  }

  std::map<Form*, std::unique_ptr<FormView>> views_;
  std::vector<std::unique_ptr<FormView>> graveyard_;
  bool dirty_ = false;

 private:
  Toolkit& toolkit() { return static_cast<Toolkit&>(*this); }
  bool syncing_ = false;
};

}  // namespace forms::retained
