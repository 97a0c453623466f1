// cPapercraftWindow: the two printable cut-out models; a click writes the model's PDF into the
// documents folder, says where it went and opens it with the system's PDF program.
#pragma once

#include <string>

#include "scene/cSceneWindow.h"

class cPapercraftWindow : public cModalWindow {
public:
    // Builds the window from the scene description of that name and binds "paper_1", "paper_2" and
    // "back".
    cPapercraftWindow(const NameId& scene, cGameObject* parent);
    ~cPapercraftWindow() override;

    void onBook(cGameObject* sender);
    void onTrain(cGameObject* sender);
    void onBack(cGameObject* sender);

    // Writes the data resource of that name as fileName into the documents folder, shows the folder
    // in the OK box and opens the file. A missing or empty resource does nothing.
    static void savePdf(const std::string& resource, const std::string& fileName);
};
