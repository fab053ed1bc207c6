// Pictures of the Qt window for the README in the languages it speaks: each after
// converting a folder, as window-<code>.png ("window-de.png"). Builds the window in each
// language in turn, types the source folder into its box, presses Convert and saves what
// the window shows once the run is over. The target is the one the window finds (HOME's
// Thunderbird profile, as the user would have it).
//   quillmere-qt-screenshots <source folder> <output folder> <language code>...

#include "window/qt/ErrorBox.h"
#include "window/qt/Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: quillmere-qt-screenshots <source> <output> <language code>...\n",
                   stderr);
        return 2;
    }
    TQuillmereApplication Application(argc, argv);
    const QString Source = QString::fromLocal8Bit(argv[1]);
    const QDir Output(QString::fromLocal8Bit(argv[2]));
    for (int I = 3; I < argc; ++I) {
        const std::string Code = argv[I];
        TLanguage Language = TLanguage::English;
        for (const TLanguage Each : CatalogueLanguages) {
            if (LanguageCode(Each) == Code)
                Language = Each;
        }
        if (LanguageCode(Language) != Code) {
            std::fprintf(stderr, "no language %s\n", Code.c_str());
            return 2;
        }
        TConversionServices Services;
        Services.Language = [Language] { return Language; };
        TForm1 Form(nullptr, Services);
        Form.show();
        Form.edtSourceDir->setText(Source);
        Form.btnImport->click(); // returns when the run is over
        for (int Round = 0; Round < 10; ++Round)
            QCoreApplication::processEvents();
        const QString File = Output.filePath(QString::fromStdString("window-" + Code + ".png"));
        if (!Form.grab().save(File)) {
            std::fprintf(stderr, "cannot save %s\n", File.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
