// The papercraft window: the two models and how their PDFs reach the player.
#include "screens/cPapercraftWindow.h"

#include "app/cDataResource.h"
#include "app/cTextManager.h"
#include "core/ShellServices.h"
#include "core/StringUtils.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "screens/cMessageBox.h"

namespace {

// Shortens the binding of a member function as a button handler. The delegate is built on the
// plain owner pointer.
cSharedPtr<cDelegateBase> handler(cPapercraftWindow* owner, void (cPapercraftWindow::*method)(cGameObject*)) {
    return cSharedPtr<cDelegateBase>(makeDelegate(owner, method));
}

}  // namespace

cPapercraftWindow::cPapercraftWindow(const NameId& scene, cGameObject* parent) : cModalWindow(scene, parent) {
    // The children must exist before handlers can be bound to them by marker.
    initFromSceneDescription(*this, scene);
    static const NameId click("on_click");
    setChildEventHandler(NameId("paper_1"), click, handler(this, &cPapercraftWindow::onBook));
    setChildEventHandler(NameId("paper_2"), click, handler(this, &cPapercraftWindow::onTrain));
    setChildEventHandler(NameId("back"), click, handler(this, &cPapercraftWindow::onBack));
}

cPapercraftWindow::~cPapercraftWindow() = default;

void cPapercraftWindow::onBook(cGameObject*) { savePdf("book_", "book.pdf"); }

void cPapercraftWindow::onTrain(cGameObject*) { savePdf("train_", "train.pdf"); }

void cPapercraftWindow::onBack(cGameObject*) { close(); }

// Reads the PDF from the game's data, writes it to the documents folder, tells the player where it
// went and opens it. A resource that cannot be read ends the call before anything is written or
// shown.
void cPapercraftWindow::savePdf(const std::string& resource, const std::string& fileName) {
    cMemoryStream pdf;
    if (!cDataResource::readByName(NameId(resource), pdf)) return;
    // An empty folder is the failure signal.
    const std::string folder = saveToDocuments(pdf, fileName);
    if (folder.empty()) {
        // The writer has logged why; the player learns that nothing was saved.
        VLOG(kLogError, "Papercraft: %s was not saved\n", fileName.c_str());
        // Without a text manager there are no texts to show, so the log line is the only report.
        if (cTextManager* texts = cTextManager::instance()) {
            cMessageBox::showOk(texts->getText(NamePath("pdf_failed_title")),
                                texts->getText(NamePath("pdf_failed_message")), cSharedPtr<cDelegateBase>());
        }
        return;
    }
    // showOk returns without waiting for an answer, so the file opens while the box is still up.
    // The folder is UTF-8 and is widened to join the message.
    if (cTextManager* texts = cTextManager::instance()) {
        cMessageBox::showOk(texts->getText(NamePath("pdf_path_title")),
                            texts->getText(NamePath("pdf_path_message")) + utf8ToWide(folder),
                            cSharedPtr<cDelegateBase>());
    }
    // The two parts are joined with nothing between them, so the folder has to end with its
    // separator.
    openFile(folder + fileName);
}
