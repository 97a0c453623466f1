// game_ask_text (title id, prompt id, "script.function"[, initial text]): shows the name box with
// the two texts looked up; OK calls the function with the trimmed text, Cancel calls it with no
// argument. While another box shows the request is dropped (logged).
#include "screens/MessageBoxBindings.h"

#include <iterator>
#include <string>

#include "app/cResource.h"
#include "app/cScriptResource.h"
#include "app/cScriptState.h"
#include "app/cTextManager.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "game/BindingArgs.h"
#include "scene/cSceneWindow.h"
#include "screens/cMessageBox.h"

using namespace bindings;

namespace {

// The one question the name box can be asked at a time: where its answer goes.
struct TextRequest {
    std::string callback;  // "script.function"

    void onAccept(cGameObject* /*sender*/) { answer(true); }
    void onClose(cGameObject* /*sender*/) { answer(false); }

    void answer(bool accepted) {
        const std::string target = callback;
        const size_t dot = target.find('.');
        if (dot == std::string::npos) return;
        cResourceHandle<cScriptResource> script;
        script.acquireByName(target.substr(0, dot).c_str());
        cScriptState* state = script ? script->getState() : nullptr;
        if (!state) {
            VLOG(kLogError, "game_ask_text: no script '%s' for the answer\n", target.substr(0, dot).c_str());
            return;
        }
        if (accepted) state->queueStringArg(toUtf8(messageBoxEnteredText()));
        state->call(target.substr(dot + 1));
        state->clearStack();
    }
};

TextRequest g_request;

void gameAskText(cScriptCall* call) {
    if (cMessageBox::isShowing() || !cMessageBox::textBox()) {
        VLOG(kLogNotice, "game_ask_text: the name box cannot show now; '%s' is not asked\n", text(call, 2).c_str());
        return;
    }
    g_request.callback = text(call, 3);
    const cTextManager* texts = cTextManager::instance();
    cMessageBox::showTextEntry(texts->getText(NamePath(text(call, 1))), texts->getText(NamePath(text(call, 2))),
                               utf8ToWide(text(call, 4)),
                               cSharedPtr<cDelegateBase>(makeDelegate(&g_request, &TextRequest::onAccept)),
                               cSharedPtr<cDelegateBase>(makeDelegate(&g_request, &TextRequest::onClose)));
}

const BindingEntry kMessageBoxBindings[] = {
    {"game_ask_text", "sss|s", &gameAskText},
};

}  // namespace

void registerMessageBoxBindings(cScriptServer& server) {
    registerTable(server, kMessageBoxBindings, std::size(kMessageBoxBindings));
}
