// The message-filter hook chain: the newest hook is called first and passes the call on.
#include <win16/dialog.h>

#include <algorithm>
#include <vector>

namespace platform::dialog {

namespace {

struct Hook {
  HHOOK handle = 0;
  int kind = 0;
  HOOKPROC proc = nullptr;
  HTASK task = 0;  // 0: every task
};

struct HookChain {
  std::vector<Hook> hooks;  // newest first
  HHOOK lastHandle = 0;
};

HookChain& Chain() {
  static HookChain chain;
  return chain;
}

bool Serves(const Hook& hook, int kind) {
  return hook.kind == kind && (hook.task == 0 || hook.task == GetCurrentTask());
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
  if (idHook != WH_MSGFILTER || !proc) return 0;
  HookChain& chain = Chain();
  const HHOOK handle = ++chain.lastHandle;
  chain.hooks.insert(chain.hooks.begin(), Hook{handle, idHook, proc, task});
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
