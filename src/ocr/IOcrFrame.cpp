/*
 * Runs the OCR dialog. showFrame resets it and loads the main window's checked pictures, and the
 * user pages through them in the preview. The user then picks one export radio button and one or
 * more installed languages, and startRecognition builds an OcrParameter and hands it to the
 * process-wide IOcrEngine. The dialog closes itself before the job starts; the progress window
 * then stays modal until the engine's progress signal reaches 100 or its error signal arrives, and
 * both signals are handled here. pictures, pageCount and currentPage change together through
 * setPictures and the paging methods, while exportType follows the radio buttons through
 * slButtonClick.
 */
#include "ocr/IOcrFrame.h"

#include "app/IApplication.h"
#include "app/IMainWindow.h"
#include "app/SettingsVariables.h"
#include "ocr/IOcrEngine.h"
#include "ocr/IOcrProgressBar.h"
#include "ocr/OcrEngineLibrary.h"
#include "ocr/OcrLanguages.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/PanelPlacement.h"
#include "ui/kit/RadioStyle.h"
#include "ui/kit/UiMetrics.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Every label, button and check box of the dialog uses this face; the point size follows uiScale
// through scaledFontSize, and only the weight differs by caller.
QFont dialogFont(int weight)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(scaledFontSize(12, uiScale));
    font.setWeight(weight);
    return font;
}

// The preview's fixed width; each page is scaled to fit 10 pixels inside the label, keeping its
// aspect ratio.
const int previewWidth = 600;

} // namespace

IOcrFrame::IOcrFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("OCR"), true, parent)
    , application(app)
    , languageList(nullptr)
    , exportType(EXPORT_FILE_PDF)
    , previewLabel(nullptr)
    , pageLabel(nullptr)
    , currentPage(0)
    , pageCount(0)
{
    setMovable(true);
    setRoundedBackground(true);
    // The language table must exist before initUi, which makes one check box per entry of it.
    createLanguageList();
    initUi();
    // Connected once per dialog object. The engine emits from its own thread, so these slots run
    // in the GUI thread's event loop, which the progress window's exec keeps running while a job
    // is under way.
    connect(IOcrEngine::instance(), SIGNAL(sgOcrImageProgress(int)), this, SLOT(slOcrImageProgress(int)));
    connect(IOcrEngine::instance(), SIGNAL(sgOcrImageError(QString)), this, SLOT(slOcrImageError(QString)));
}

void IOcrFrame::createLanguageList()
{
    // Table order decides both the check box order and the order of engine names that
    // selectedLanguage joins; each entry is the engine's model name.
    static const char* const names[] = { "English", "ChinesePRC", "Bashkir", "Catalan", "Croatian", "Czech", "Danish",
        "Dutch", "Finnish", "French", "German", "Greek", "Italian", "Indonesian", "Latvian", "Polish", "Russian",
        "Slovak", "Spanish", "Swedish", "Tatar", "Turkish", "Ukrainian", "Japanese", "Korean" };
    for (const char* name : names) {
        const QString engineName = QString::fromLatin1(name);
        // Each entry is a pair of engine name and shown text; only ChinesePRC is shown under
        // another name, and the rest translate the engine name itself.
        const QString shown = engineName == QLatin1String("ChinesePRC") ? tr("Chinese") : tr(name);
        languages.append({ engineName, shown });
    }
}

// Only eight engine names have an id; any other, such as Bashkir, gets a default-constructed
// QString from QHash::value.
QString IOcrFrame::languageId(const QString& engineName)
{
    static const QHash<QString, QString> ids { { QStringLiteral("English"), QStringLiteral("1033") },
        { QStringLiteral("ChinesePRC"), QStringLiteral("2052") }, { QStringLiteral("French"), QStringLiteral("1036") },
        { QStringLiteral("German"), QStringLiteral("1031") }, { QStringLiteral("Italian"), QStringLiteral("1040") },
        { QStringLiteral("Russian"), QStringLiteral("1049") }, { QStringLiteral("Spanish"), QStringLiteral("1034") },
        { QStringLiteral("Korean"), QStringLiteral("1042") } };
    return ids.value(engineName);
}

void IOcrFrame::initUi()
{
    // Created in enum order, so each button's index in exportButtons equals its ExportFileType
    // value, which resetFrame relies on when it checks the PDF button by index.
    createExportButton(EXPORT_FILE_PDF, tr("PDF"));
    createExportButton(EXPORT_FILE_WORD, tr("WORD"));
    createExportButton(EXPORT_FILE_EXCEL, tr("EXCEL"));
    createExportButton(EXPORT_FILE_TEXT, tr("TEXT"));

    languageList = createLanguageListWidget();
    for (const QStringList& language : qAsConst(languages))
        addLanguageItem(createLanguageCheckBox(language.at(0), language.at(1)));

    auto* importButton = new IIToolButton(0, tr("Import File"), 180, 35, 1, false, this);
    auto* startButton = new IIToolButton(0, tr("OCR Recognizing"), 180, 35, 1, false, this);
    auto* lastButton = new IIToolButton(0, tr("Last page"), 150, 35, 1, false, this);
    auto* nextButton = new IIToolButton(0, tr("Next Page"), 150, 35, 1, false, this);
    importButton->setObjectName(QStringLiteral("importButton"));
    startButton->setObjectName(QStringLiteral("startButton"));
    lastButton->setObjectName(QStringLiteral("lastButton"));
    nextButton->setObjectName(QStringLiteral("nextButton"));

    auto* languageLabel = new QLabel(tr("Language Identification"), this);
    languageLabel->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    languageLabel->setFont(dialogFont(75));

    previewLabel = new QLabel(this);
    previewLabel->setFont(dialogFont(75));
    previewLabel->setFixedWidth(previewWidth);
    previewLabel->setAlignment(Qt::AlignCenter);
    previewLabel->setStyleSheet(QStringLiteral("background-color:rgb(255,255,255,150)"));

    pageLabel = new QLabel(this);
    pageLabel->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    pageLabel->setFont(dialogFont(75));

    auto* left = new QVBoxLayout;
    left->addWidget(importButton);
    left->addSpacing(10);
    // Through this layout the radio buttons get the dialog as their common parent, so Qt keeps
    // them mutually exclusive as siblings.
    for (QRadioButton* button : qAsConst(exportButtons))
        left->addWidget(button);
    left->addSpacing(10);
    left->addWidget(languageLabel);
    left->addWidget(languageList);
    left->addSpacing(10);
    left->addWidget(startButton);

    auto* pageRow = new QHBoxLayout;
    pageRow->addStretch();
    pageRow->addWidget(lastButton);
    pageRow->addSpacing(30);
    pageRow->addWidget(pageLabel);
    pageRow->addSpacing(30);
    pageRow->addWidget(nextButton);
    pageRow->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(previewLabel);
    right->addSpacing(10);
    right->addLayout(pageRow);

    auto* layout = new QHBoxLayout(this);
    // The top margin grows with uiScaleY: at 1.0 it is 50 pixels, at 1.5 it is 65.
    layout->setContentsMargins(20, static_cast<int>(30 * uiScaleY + 20), 20, 20);
    layout->addLayout(left);
    layout->addSpacing(20);
    layout->addLayout(right);
    adjustSize();

    connect(importButton, &QAbstractButton::clicked, this, [this] { importPictures(); });
    connect(startButton, &QAbstractButton::clicked, this, [this] { startRecognition(); });
    connect(lastButton, &QAbstractButton::clicked, this, [this] { previousPage(); });
    connect(nextButton, &QAbstractButton::clicked, this, [this] { nextPage(); });
}

QRadioButton* IOcrFrame::createExportButton(int value, const QString& text)
{
    // Created without a parent; initUi's layout gives it one. slButtonClick reads the
    // ExportFileType property back, so value must be one of the enum's values.
    auto* button = new QRadioButton(text);
    button->setFont(dialogFont(QFont::Black));
    button->setStyleSheet(roundRadioStyleSheet(uiScale));
    button->setProperty("ExportFileType", value);
    connect(button, SIGNAL(clicked(bool)), this, SLOT(slButtonClick()));
    exportButtons.append(button);
    return button;
}

QCheckBox* IOcrFrame::createLanguageCheckBox(const QString& engineName, const QString& text)
{
    auto* box = new QCheckBox(text);
    box->setFont(dialogFont(QFont::Black));
    // The lang property carries the engine name that selectedLanguage joins, resetFrame checks for
    // an installed model and addLanguageItem maps to an id.
    box->setProperty("lang", engineName);
    box->setStyleSheet(QStringLiteral("QCheckBox{color:white;}QCheckBox:disabled{color:rgb(150,150,150);}"));
    languageBoxes.append(box);
    return box;
}

QListWidget* IOcrFrame::createLanguageListWidget()
{
    auto* list = new QListWidget;
    list->setFixedSize(160, 300);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setStyleSheet(QStringLiteral("QListWidget{border:none; color:black; background-color:rgb(255,255,255,150);}"
                                       "QListWidget::Item{margin:0px,%1px,0px,%1px;}"
                                       "QListWidget::Item:hover{background:skyblue; }")
                            .arg(10 * uiScale));
    // Rounded up to an even width so the handle radius bar / 2 is exactly half of it: at uiScale
    // 1.4, 8 * 1.4 = 11.2 truncates to 11, becomes 12, and the radius is 6.
    int bar = static_cast<int>(8 * uiScale);
    if (bar % 2)
        ++bar;
    list->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{width:%1px;background:transparent;margin:0px;}"
                       "QScrollBar::handle:vertical{background:rgba(0,0,0,25%);border-radius:%2px;min-height:%3;}"
                       "QScrollBar::handle:vertical:hover{background:rgba(0,0,0,50%);border-radius:%2px;min-height:%3;}"
                       "QScrollBar::add-line:vertical{height:%1px;width:%1px;background:transparent;"
                       "subcontrol-position:bottom;}"
                       "QScrollBar::sub-line:vertical{height:%1px;width:%1px;background:transparent;"
                       "subcontrol-position:top;}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:rgba(0,0,0,10%);}")
            .arg(bar)
            .arg(bar / 2)
            .arg(20 * uiScale));
    return list;
}

bool IOcrFrame::addLanguageItem(QWidget* checkBox)
{
    auto* item = new QListWidgetItem;
    // The row itself is neither selectable nor enabled; only the check box placed on it takes
    // clicks.
    item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    item->setSizeHint(QSize(static_cast<int>(40 * uiScale), static_cast<int>(30 * uiScale)));
    // A language whose id matches the global languageId goes to row 0, and the others follow in
    // table order. resetFrame checks the first two rows, so with 2052 the list starts ChinesePRC,
    // English, and both get checked when installed.
    if (languageId(checkBox->property("lang").toString()) == ::languageId)
        languageList->insertItem(0, item);
    else
        languageList->addItem(item);
    languageList->setItemWidget(item, checkBox);
    return true;
}

QString IOcrFrame::saveFilter(int type)
{
    // PDF, and any value outside the four types, gets the PDF filter.
    switch (type) {
    case EXPORT_FILE_WORD:
        return QStringLiteral("(*.docx)");
    case EXPORT_FILE_EXCEL:
        // Linux has no writer for the old binary format.
        return QStringLiteral("(*.xlsx)");
    case EXPORT_FILE_TEXT:
        return QStringLiteral("(*.txt)");
    default:
        return QStringLiteral("(*.pdf)");
    }
}

void IOcrFrame::showFrame(const bool& show)
{
    // exec below blocks until accept, so false ends a running dialog, and true returns only once
    // the dialog has closed.
    if (!show) {
        accept();
        return;
    }
    centreOnMainFrame(this, application);
    // The reset comes first, so a gallery with no checked pictures leaves an empty preview rather
    // than the previous session's list.
    resetFrame();
    loadGalleryPictures();
    exec();
}

void IOcrFrame::resetFrame()
{
    setPictures({});
    // setChecked does not emit clicked, so exportType is set here as well, keeping it equal to the
    // checked button.
    exportType = EXPORT_FILE_PDF;
    exportButtons.at(EXPORT_FILE_PDF)->setChecked(true);
    // A language without its model would end every job in an error: it is shown but cannot be
    // checked. Models may be added while the program runs, so each opening looks again.
    const QString models = ocrTessdataFolder();
    for (QCheckBox* box : qAsConst(languageBoxes)) {
        box->setChecked(false);
        const bool installed = ocrModelInstalled(box->property("lang").toString(), models);
        box->setEnabled(installed);
        box->setToolTip(installed ? QString() : tr("The recognition model of this language is not installed."));
    }
    // Pre-checks the top two rows, which addLanguageItem filled with the interface language first;
    // a disabled box, lacking its model, stays unchecked. The count guard keeps item() from
    // returning null on a shorter list.
    if (languageList->count() >= 2) {
        for (int row = 0; row < 2; ++row) {
            auto* box = qobject_cast<QCheckBox*>(languageList->itemWidget(languageList->item(row)));
            if (box && box->isEnabled())
                box->setChecked(true);
        }
    }
}

void IOcrFrame::loadGalleryPictures()
{
    // An empty result keeps the list that resetFrame has just cleared.
    const QStringList files = galleryPictures();
    if (!files.isEmpty())
        setPictures(files);
}

QStringList IOcrFrame::galleryPictures()
{
    // Either link may be missing; that gives no pictures rather than a null dereference.
    IMainWindow* window = application ? application->mainWindow() : nullptr;
    return window ? window->checkedPictures() : QStringList();
}

// The page counters and label always follow the list, so no page points past it.
void IOcrFrame::setPictures(const QStringList& files)
{
    pictures = files;
    pageCount = static_cast<int>(pictures.size());
    // Pages count from 1, and 0 marks an empty list, which showPage treats as out of range and so
    // clears the preview.
    currentPage = pictures.isEmpty() ? 0 : 1;
    showPage(currentPage);
}

void IOcrFrame::showPage(int page)
{
    // Any page out of range, 0 included, clears both labels.
    if (page < 1 || page > pictures.size()) {
        pageLabel->clear();
        previewLabel->setPixmap(QPixmap());
        return;
    }
    pageLabel->setText(QStringLiteral("%1/%2").arg(page).arg(pageCount));
    // page - 1 turns the 1-based page into a list index. A file that fails to load leaves the
    // preview empty but keeps the n/m label.
    const QPixmap picture(pictures.at(page - 1));
    previewLabel->setPixmap(picture.isNull() ? QPixmap()
                                             : picture.scaled(previewLabel->width() - 10, previewLabel->height() - 10,
                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void IOcrFrame::previousPage()
{
    // At page 1, or at 0 for an empty list, nothing changes.
    if (currentPage <= 1)
        return;
    showPage(--currentPage);
}

void IOcrFrame::nextPage()
{
    // With no pictures both counters are 0, so this returns at once; otherwise it stops at the
    // last page.
    if (currentPage >= pageCount)
        return;
    showPage(++currentPage);
}

QString IOcrFrame::importFilter()
{
    // The program's own photos may be ".jpeg" or ".tif".
    return QStringLiteral("*.jpg *.jpeg *.png *.bmp *.tif *.tiff");
}

QStringList IOcrFrame::chooseImportFiles()
{
    return QFileDialog::getOpenFileNames(parentWidget(), tr("Open Picture"), QString(), importFilter());
}

void IOcrFrame::importPictures()
{
    // The chosen files replace the whole list rather than adding to it, and paging restarts at
    // page 1.
    setPictures(chooseImportFiles());
}

QString IOcrFrame::selectedLanguage()
{
    QStringList chosen;
    // Walks languageBoxes, which keep table order rather than the list's row order: with
    // ChinesePRC and English checked, the result is English,ChinesePRC.
    for (QCheckBox* box : qAsConst(languageBoxes)) {
        if (box->isChecked())
            chosen << box->property("lang").toString();
    }
    return chosen.join(QLatin1Char(','));
}

void IOcrFrame::slButtonClick()
{
    // Only the radio buttons made by createExportButton connect here, and each carries its type in
    // ExportFileType.
    if (auto* button = qobject_cast<QRadioButton*>(sender()))
        exportType = button->property("ExportFileType").toInt();
}

QString IOcrFrame::chooseSaveFile(const QString& filter)
{
    return QFileDialog::getSaveFileName(parentWidget(), tr("Save"), QString(), filter);
}

void IOcrFrame::showMessage(const QString& text)
{
    IMsgBox::message(text, 4, QObject::tr("Lumidra"), nullptr);
}

void IOcrFrame::runProgress()
{
    // Blocks in the progress window's own event loop until slOcrImageProgress or slOcrImageError
    // closes it.
    IOcrProgressBar::instance()->showFrame(true);
}

void IOcrFrame::startRecognition()
{
    // The checks run in this order: pictures, then languages, then the save dialog. Any failure
    // leaves the dialog open with the user's choices intact.
    if (pictures.isEmpty()) {
        showMessage(tr("Please import a picture for parsing."));
        return;
    }
    const QString language = selectedLanguage();
    if (language.isEmpty()) {
        showMessage(tr("Please select a language for parsing."));
        return;
    }
    const QString file = chooseSaveFile(saveFilter(exportType));
    // A cancelled save dialog returns an empty path, and the dialog stays open.
    if (file.isEmpty())
        return;
    OcrParameter job;
    job.imageFiles = pictures;
    job.outputFile = file;
    job.exportType = static_cast<ExportFileType>(exportType);
    job.language = language;
    // The dialog ends its modal loop before the job is queued; the engine's signals then close the
    // progress window that opens next.
    accept();
    // Returns at once; the recognition runs in the engine's thread.
    IOcrEngine::instance()->startOcr(job);
    runProgress();
}

void IOcrFrame::slOcrImageProgress(int value)
{
    IOcrProgressBar::instance()->setValue(value);
    // Only exactly 100 counts as done: it closes the progress window and reports success.
    if (value == 100) {
        IOcrProgressBar::instance()->showFrame(false);
        showMessage(tr("OCR Analysing Succeed!"));
    }
}

void IOcrFrame::slOcrImageError(QString text)
{
    // Closing the window ends runProgress's wait; the engine's text is then shown as it came.
    IOcrProgressBar::instance()->showFrame(false);
    showMessage(text);
}

void IOcrFrame::destroyOcrEngine()
{
    // Goes through instance(), so it ends the engines of the process-wide worker rather than those
    // of any object of this dialog's own.
    IOcrEngine::instance()->destroyEngine();
}
