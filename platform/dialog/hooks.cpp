// The message-filter hook chain: the newest hook is called first and passes the call on.
#include "user/task.h"

#include <win16/dialog.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform::dialog {

namespace {

// A hook lives as long as the task that set it, and serves its task (known by its queue, as a
// task handle may be used again) or every task.
struct Hook {
  HHOOK handle = 0;
  int kind = 0;
  HOOKPROC proc = nullptr;
  std::weak_ptr<user::MessageQueue> setter;
  std::weak_ptr<user::MessageQueue> served;  // expired and unset: every task
  bool everyTask = false;
};

struct HookChain {
  std::vector<Hook> hooks;  // newest first
  HHOOK lastHandle = 0;
};

HookChain& Chain() {
  static HookChain chain;
  return chain;
}

std::shared_ptr<user::MessageQueue> QueueOf(HTASK task) {
  if (task == 0) return user::CurrentTask() ? user::CurrentTask()->queue : nullptr;
  auto record = user::FindTask(task);
  return record ? record->queue : nullptr;
}

bool Serves(const Hook& hook, int kind) {
  if (hook.kind != kind || hook.setter.expired()) return false;
  return hook.everyTask || hook.served.lock() == QueueOf(0);
}

// The first hook of the kind after `after` (0: from the newest) that serves the running task.
const Hook* NextHook(int kind, HHOOK after) {
  auto& hooks = Chain().hooks;
  auto it = hooks.begin();
  if (after) {
    it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == after; });
    if (it == hooks.end()) return nullptr;
    ++it;
  }
  it = std::find_if(it, hooks.end(), [&](const Hook& h) { return Serves(h, kind); });
  return it == hooks.end() ? nullptr : &*it;
}

LRESULT CallHook(const Hook* hook, int code, WPARAM wParam, LPARAM lParam) {
  if (!hook) return 0;
  const HOOKPROC proc = hook->proc;  // the chain may change while it runs
  return proc(code, wParam, lParam);
}

}  // namespace

}  // namespace platform::dialog

using namespace platform::dialog;

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, HTASK task) {
  const auto setter = QueueOf(0);
  const auto served = task ? QueueOf(task) : nullptr;
  if (idHook != WH_MSGFILTER || !proc || !setter || (task && !served)) return 0;
  HookChain& chain = Chain();
  std::erase_if(chain.hooks, [](const Hook& h) { return h.setter.expired(); });
  const HHOOK handle = ++chain.lastHandle;
  chain.hooks.insert(chain.hooks.begin(), Hook{handle, idHook, proc, setter, served, task == 0});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  return std::erase_if(Chain().hooks, [&](const Hook& h) { return h.handle == hook; }) > 0;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = Chain().hooks;
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) return 0;
  return CallHook(NextHook(it->kind, hook), code, wParam, lParam);
}

BOOL CallMsgFilter(MSG* msg, int code) {
  if (!msg) return FALSE;
  return CallHook(NextHook(WH_MSGFILTER, 0), code, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}
