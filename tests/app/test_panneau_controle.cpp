/*
 * Tests of the control panel that opens and closes the Kinolux catalogue, and of the Qt dialogs
 * behind it. The fixture builds a whole Kinolux program on a test folder, with dialogs that replay
 * queued answers and record every call. Tests never wait for the timers: they call the timer slots
 * themselves (Timer1Timer, TimerAutoOpenTimer, TimerAutoCloseTimer, TimerDemarreTimer) and then
 * check the counters, the label, which windows are visible and what reached the disk. The last two
 * tests check how DialoguesQt turns filter lists into file-dialog filters and which answer a key
 * gives in a question box.
 */
#include "app/DialoguesQt.h"
#include "app/Kinolux.h"
#include "app/TKinoluxPC.h"
#include "catalogue/Tdm_Kinolux.h"
#include "chrome/TAboutBox.h"
#include "chrome/TformMessageFlash.h"
#include "tests/support/DialoguesScriptes.h"
#include "tests/support/RepertoireTest.h"
#include "views/TKinoluxFPrincipale.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A catalogue with one card, "A". Tests write it as baseFilm.bdf so that a load gives exactly one
// card, and they compare the file against it afterwards to show it was never rewritten.
const QByteArray uneFiche = "<?xml version=\"1.0\"?><Kinolux_BaseFilms><racine><listeFichesFilms>"
                            "<ficheFilm><idFilm>A</idFilm></ficheFilm></listeFichesFilms></racine>"
                            "</Kinolux_BaseFilms>";

// The exact text the closing question must carry, compared with what the scripted dialogs
// recorded.
const QString questionSauvegarde =
    u"Voulez-vous enregistrer les modifications apportées à la base de films ?"_s;

// Members are built in the order they are declared, so the folder and the dialogs exist before
// `kinolux` is made from them. They are destroyed in reverse, so the program goes first.
class PanneauControle : public ::testing::Test
{
protected:
    RepertoireTest repertoire;
    DialoguesScriptes dialogues;
    // Held by pointer so that a test can destroy the program and build a new one on the same
    // folder, as a restart would.
    std::unique_ptr<Kinolux> kinolux = std::make_unique<Kinolux>(repertoire.chemin(), dialogues);

    TKinoluxPC &pc() { return kinolux->KinoluxPC(); }
    TKinoluxFPrincipale &fp() { return kinolux->KinoluxFPrincipale(); }
    // Finds the panel's timer by its object name. A wrong name gives null, and the tests use the
    // result without checking it.
    QTimer *timer(const QString &nom) { return pc().findChild<QTimer *>(nom); }
    QString label1() { return pc().findChild<QLabel *>(u"Label1"_s)->text(); }

    void ajouterFiche(const QString &id)
    {
        // A card whose identifier and title are both `id`, with year 2001 and length 90. The
        // ASSERT inside this void helper only leaves the helper, so the calling test goes on after
        // a failed add.
        auto fiche = std::make_unique<TFicheFilm>(id, id, u"2001"_s, u"90"_s, u"-"_s, u"-"_s,
                                                  u"-"_s, QStringList(), QStringList(),
                                                  QStringList(), QStringList(), QStringList());
        ASSERT_TRUE(kinolux->dm_Kinolux().ajouterFicheFilm(fiche));
    }
};

// Building the program leaves only timers running: the opening count is 10, TimerAutoOpen ticks
// every second, and the fade timer Timer1 ticks every 100 ms.
TEST_F(PanneauControle, CreatesTheProgramInOrderWithEverythingButThePanelHidden)
{
    EXPECT_EQ(QCoreApplication::applicationName(), u"Kinolux"_s);
    EXPECT_EQ(pc().objectName(), u"KinoluxPC"_s);
    EXPECT_EQ(fp().objectName(), u"KinoluxFPrincipale"_s);
    EXPECT_EQ(kinolux->formMessageFlash().objectName(), u"formMessageFlash"_s);
    EXPECT_EQ(kinolux->AboutBox().objectName(), u"AboutBox"_s);
    EXPECT_EQ(pc().windowTitle(), u"Orvandel Kinolux  2007"_s);
    EXPECT_EQ(pc().size(), QSize(377, 439));
    EXPECT_FALSE(fp().isVisible());
    EXPECT_FALSE(kinolux->formMessageFlash().isVisible());
    EXPECT_FALSE(kinolux->AboutBox().isVisible());

    EXPECT_EQ(pc().compteOuverture(), 10);
    EXPECT_EQ(pc().compteFermeture(), 0);
    EXPECT_TRUE(timer(u"TimerAutoOpen"_s)->isActive());
    EXPECT_EQ(timer(u"TimerAutoOpen"_s)->interval(), 1000);
    EXPECT_FALSE(timer(u"TimerAutoClose"_s)->isActive());
    EXPECT_EQ(timer(u"TimerAutoClose"_s)->interval(), 1000);
    EXPECT_TRUE(timer(u"Timer1"_s)->isActive());
    EXPECT_EQ(timer(u"Timer1"_s)->interval(), 100);
    EXPECT_EQ(label1(), u" "_s);
}

// The panel is shown fully transparent (transparency 100, opacity 0). Here a single Timer1 tick
// reaches opacity 1 and stops the fade.
TEST_F(PanneauControle, ShowingFadesInFromInvisible)
{
    pc().show();
    EXPECT_EQ(pc().transparence(), 100);
    EXPECT_NEAR(pc().windowOpacity(), 0.0, 0.01);
    EXPECT_TRUE(timer(u"Timer1"_s)->isActive());
    EXPECT_FALSE(timer(u"TimerAutoClose"_s)->isActive()) << "nothing to count down yet";

    pc().Timer1Timer();
    EXPECT_FALSE(timer(u"Timer1"_s)->isActive());
    EXPECT_EQ(pc().transparence(), 0);
    EXPECT_NEAR(pc().windowOpacity(), 1.0, 0.01);
}

// Each tick takes one off the opening count: ticks one to nine show "Ouverture -9" down to
// "Ouverture -1", and the tenth opens the catalogue. That tick also sets the closing count to 6,
// ready for the closing countdown.
TEST_F(PanneauControle, CountsDownAndOpensTheCatalogueOnTheTenthTick)
{
    pc().show();
    for (int attendu = 9; attendu >= 1; --attendu) {
        pc().TimerAutoOpenTimer();
        EXPECT_EQ(label1(), u"Ouverture -"_s + QString::number(attendu));
        EXPECT_FALSE(fp().isVisible());
    }
    pc().TimerAutoOpenTimer();
    EXPECT_EQ(label1(), u" "_s);
    EXPECT_TRUE(fp().isVisible());
    EXPECT_FALSE(pc().isVisible()) << "the catalogue window hides the panel";
    EXPECT_FALSE(timer(u"TimerAutoOpen"_s)->isActive());
    EXPECT_FALSE(timer(u"TimerAutoClose"_s)->isActive());
    EXPECT_EQ(pc().compteOuverture(), 0);
    EXPECT_EQ(pc().compteFermeture(), 6);
    EXPECT_TRUE(fp().findChild<QTimer *>(u"TimerDemarre"_s)->isActive());
}

// Closing the catalogue brings the panel back from invisible and starts the closing count. Five
// ticks show 5 to 1; the sixth asks whether to save. On No, nothing is written, all cards are
// freed and `fermee` is emitted once.
TEST_F(PanneauControle, ClosingTheCatalogueCountsDownToTheEndAndAsksToSave)
{
    QSignalSpy fermee(&pc(), &TKinoluxPC::fermee);
    pc().show();
    pc().Image1Click();
    fp().TimerDemarreTimer();
    ASSERT_TRUE(fp().baseChargee());
    ajouterFiche(u"ALIEN"_s);

    fp().close();
    EXPECT_TRUE(pc().isVisible());
    EXPECT_EQ(pc().transparence(), 100) << "comes back from invisible";
    EXPECT_TRUE(timer(u"TimerAutoClose"_s)->isActive());
    EXPECT_FALSE(timer(u"TimerAutoOpen"_s)->isActive()) << "the opening countdown runs once";

    for (int attendu = 5; attendu >= 1; --attendu) {
        pc().TimerAutoCloseTimer();
        EXPECT_EQ(label1(), u"Fermeture -"_s + QString::number(attendu));
    }
    EXPECT_EQ(dialogues.nombre(u"question"_s), 0);
    // Queued before the tick that asks, because the scripted dialogs take their answer from this
    // queue at the moment of the call.
    dialogues.reponses.enqueue(Dialogues::Reponse::Non);
    pc().TimerAutoCloseTimer();

    ASSERT_EQ(dialogues.nombre(u"question"_s), 1);
    EXPECT_EQ(dialogues.appels.first().titre, u"Kinolux - Sauvegarde des modifications"_s);
    EXPECT_EQ(dialogues.appels.first().texte, questionSauvegarde);
    EXPECT_EQ(label1(), u"Fermeture"_s);
    EXPECT_FALSE(pc().isVisible());
    EXPECT_EQ(fermee.count(), 1);
    EXPECT_FALSE(QFile::exists(repertoire.fichier(u"baseFilm.bdf"_s))) << "No writes nothing";
    EXPECT_TRUE(kinolux->dm_Kinolux().fichesFilms().empty()) << "every card is freed";
}

// Two closing ticks take the count from 6 to 4. Clicking the picture reopens the catalogue, stops
// the countdown and sets the count back to 6.
TEST_F(PanneauControle, ClickingThePictureDuringTheClosingCountdownOpensTheCatalogueAgain)
{
    pc().show();
    pc().Image1Click();
    fp().close();
    pc().TimerAutoCloseTimer();
    pc().TimerAutoCloseTimer();
    EXPECT_EQ(pc().compteFermeture(), 4);

    pc().Image1Click();
    EXPECT_TRUE(fp().isVisible());
    EXPECT_FALSE(pc().isVisible());
    EXPECT_FALSE(timer(u"TimerAutoClose"_s)->isActive());
    EXPECT_EQ(pc().compteFermeture(), 6) << "the next close counts from 5 again";
}

// Quitting while the opening countdown still runs stops it without ever showing the catalogue. A
// Yes still saves the card added in memory and shows the flash message.
TEST_F(PanneauControle, QuitDuringTheOpeningCountdownSavesOnYes)
{
    QSignalSpy fermee(&pc(), &TKinoluxPC::fermee);
    pc().show();
    pc().TimerAutoOpenTimer();
    ajouterFiche(u"BRAZIL"_s);
    dialogues.reponses.enqueue(Dialogues::Reponse::Oui);

    pc().boutonQuitterClick();

    EXPECT_FALSE(fp().isVisible()) << "the catalogue window was never shown";
    EXPECT_FALSE(timer(u"TimerAutoOpen"_s)->isActive());
    EXPECT_EQ(fermee.count(), 1);
    EXPECT_TRUE(repertoire.lire(u"baseFilm.bdf"_s).contains("<idFilm>BRAZIL</idFilm>"));
    EXPECT_EQ(kinolux->formMessageFlash().texte(), u"Enregistrement TERMINE."_s);
    EXPECT_TRUE(kinolux->dm_Kinolux().fichesFilms().empty());
}

// Removing the template file makes the save fail. The one error names that file, the panel stays
// open with both timers stopped, the card stays and `fermee` is not emitted.
TEST_F(PanneauControle, AFailedSaveKeepsThePanelOpenWithTheCatalogueIntact)
{
    QSignalSpy fermee(&pc(), &TKinoluxPC::fermee);
    pc().show();
    ajouterFiche(u"ALIEN"_s);
    ASSERT_TRUE(QFile::remove(repertoire.fichier(u"baseFilmModele.bdf"_s)));
    dialogues.reponses.enqueue(Dialogues::Reponse::Oui);

    pc().boutonQuitterClick();

    ASSERT_EQ(dialogues.erreurs().size(), 1);
    EXPECT_TRUE(dialogues.erreurs().first().contains(u"baseFilmModele.bdf"_s))
        << dialogues.erreurs().first().toStdString();
    EXPECT_TRUE(pc().isVisible());
    EXPECT_EQ(label1(), u"Fermeture"_s);
    EXPECT_FALSE(timer(u"TimerAutoOpen"_s)->isActive());
    EXPECT_FALSE(timer(u"TimerAutoClose"_s)->isActive());
    EXPECT_EQ(kinolux->dm_Kinolux().fichesFilms().size(), 1u);
    EXPECT_EQ(fermee.count(), 0);
    EXPECT_NE(kinolux->formMessageFlash().texte(), u"Enregistrement TERMINE."_s);

    // The user can close again.
    dialogues.reponses.enqueue(Dialogues::Reponse::Non);
    // Closing the panel again with No now ends the program.
    pc().close();
    EXPECT_EQ(fermee.count(), 1);
    EXPECT_FALSE(pc().isVisible());
}

// Answering Yes when the catalogue was never loaded leaves the file on disk exactly as it was,
// with no error.
TEST_F(PanneauControle, YesBeforeTheCatalogueWasEverReadLeavesTheFileAlone)
{
    const QByteArray fichier =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Kinolux_BaseFilms><racine>"
        "<listeFichesFilms><ficheFilm><idFilm>X</idFilm></ficheFilm>"
        "</listeFichesFilms></racine></Kinolux_BaseFilms>";
    repertoire.ecrire(u"baseFilm.bdf"_s, fichier);
    pc().show();
    dialogues.reponses.enqueue(Dialogues::Reponse::Oui);
    pc().boutonQuitterClick();
    EXPECT_TRUE(dialogues.erreurs().isEmpty());
    EXPECT_EQ(repertoire.lire(u"baseFilm.bdf"_s), fichier);
}

// The second showing does not read the file again: card A from the file and the unsaved B are both
// still there.
TEST_F(PanneauControle, TheCatalogueIsReadOnceAndNotAgainAtTheNextShowing)
{
    repertoire.ecrire(u"baseFilm.bdf"_s, uneFiche);
    pc().show();
    pc().Image1Click();
    fp().TimerDemarreTimer();
    ASSERT_EQ(kinolux->dm_Kinolux().fichesFilms().size(), 1u);
    ajouterFiche(u"B"_s);

    fp().close();
    pc().Image1Click();
    fp().TimerDemarreTimer();
    EXPECT_EQ(kinolux->dm_Kinolux().fichesFilms().size(), 2u) << "unsaved cards are kept";
    EXPECT_NEAR(fp().windowOpacity(), 1.0, 0.01);
}

// A truncated file gives one message mentioning read-only. The base still counts as loaded, in
// read-only mode, so later showings never reload it.
TEST_F(PanneauControle, AFailedLoadIsToldAndNeverReadAgainBehindTheEdits)
{
    repertoire.ecrire(u"baseFilm.bdf"_s, "<Kinolux_BaseFilms><racine>");
    pc().Image1Click();
    fp().TimerDemarreTimer();
    ASSERT_EQ(dialogues.nombre(u"message"_s), 1);
    EXPECT_TRUE(dialogues.appels.back().texte.contains(u"lecture seule"_s));
    EXPECT_TRUE(fp().baseChargee());
    EXPECT_TRUE(kinolux->dm_Kinolux().lectureSeule());
    ajouterFiche(u"TAPEE"_s);

    // Mended on the disk meanwhile: the window shown again keeps what the user typed.
    repertoire.ecrire(u"baseFilm.bdf"_s, uneFiche);
    fp().close();
    pc().Image1Click();
    fp().TimerDemarreTimer();
    ASSERT_EQ(kinolux->dm_Kinolux().fichesFilms().size(), 1u);
    EXPECT_EQ(kinolux->dm_Kinolux().fichesFilms()[0]->idFilm(), u"TAPEE"_s);
}

// Escape at the save question writes nothing. Destroying the program leaves its journal behind,
// and a new program on the same folder offers to recover it, which gives both cards back.
TEST_F(PanneauControle, EscapeAtTheSaveQuestionKeepsEverythingForTheNextStart)
{
    repertoire.ecrire(u"baseFilm.bdf"_s, uneFiche);
    pc().Image1Click();
    fp().TimerDemarreTimer();
    ajouterFiche(u"B"_s);
    fp().close();
    dialogues.reponses.enqueue(Dialogues::Reponse::Annuler);
    pc().boutonQuitterClick();
    EXPECT_TRUE(dialogues.erreurs().isEmpty());
    EXPECT_EQ(repertoire.lire(u"baseFilm.bdf"_s), uneFiche);
    // Destroys the program without saving, as a stop would; the journal must outlive it.
    kinolux.reset();
    ASSERT_TRUE(QFile::exists(repertoire.fichier(u"baseFilm.journal"_s)));

    dialogues.appels.clear();
    dialogues.reponses.enqueue(Dialogues::Reponse::Oui);
    kinolux = std::make_unique<Kinolux>(repertoire.chemin(), dialogues);
    pc().Image1Click();
    fp().TimerDemarreTimer();
    ASSERT_EQ(dialogues.nombre(u"question"_s), 1);
    EXPECT_EQ(dialogues.appels[0].texte, u"Récupérer la modification non enregistrée ?"_s);
    EXPECT_EQ(kinolux->dm_Kinolux().fichesFilms().size(), 2u);
}

// A folder the program cannot write: its catalogue is read, but nothing goes to its files, not
// even the journal an earlier run left there.
TEST_F(PanneauControle, ACatalogueOpenedReadOnlyIsReadButNeitherJournalledNorSaved)
{
    repertoire.ecrire(u"baseFilm.bdf"_s, uneFiche);
    repertoire.ecrire(u"baseFilm.journal"_s, "le journal d'un arrêt");
    const QString raison = u"Kinolux ne peut pas écrire dans le dossier « /films »."_s;
    // Called before the catalogue is shown, so the load already knows it may write nothing;
    // `raison` reappears in the error on save.
    kinolux->ouvrirEnLectureSeule(raison);
    pc().show();
    pc().Image1Click();
    fp().TimerDemarreTimer();
    ASSERT_EQ(kinolux->dm_Kinolux().fichesFilms().size(), 1u);
    EXPECT_EQ(dialogues.appels.size(), 0) << "no journal is looked at";
    ajouterFiche(u"B"_s);

    dialogues.reponses.enqueue(Dialogues::Reponse::Oui);
    pc().boutonQuitterClick();

    EXPECT_EQ(dialogues.erreurs(),
              QStringList{u"Le catalogue est ouvert en lecture seule : %1\nIl n'a pas été "
                          "enregistré."_s.arg(raison)});
    EXPECT_EQ(repertoire.lire(u"baseFilm.bdf"_s), uneFiche);
    EXPECT_EQ(repertoire.lire(u"baseFilm.journal"_s), "le journal d'un arrêt");
    // Matching every baseFilm.* file shows that no copy of an earlier version and no set-aside
    // journal was written.
    EXPECT_EQ(QDir(repertoire.chemin()).entryList({u"baseFilm.*"_s}, QDir::Files | QDir::Hidden),
              (QStringList{u"baseFilm.bdf"_s, u"baseFilm.journal"_s}))
        << "no version kept, no journal set aside";
}

// The window's actions can be found by name, and triggering detruireObjetsListes empties the card
// list.
TEST_F(PanneauControle, ActionsCarryTheirNames)
{
    for (const char *nom :
         {"chargerBase", "sauvegarderBase", "detruireListeFilms", "detruireObjetsListes"}) {
        QAction *action = fp().action(QString::fromLatin1(nom));
        ASSERT_NE(action, nullptr) << nom;
    }
    ajouterFiche(u"A"_s);
    fp().action(u"detruireObjetsListes"_s)->trigger();
    EXPECT_TRUE(kinolux->dm_Kinolux().fichesFilms().empty());
}

} // namespace

// Each label|patterns pair becomes "label (patterns)", with ";" between patterns turned into
// spaces and pairs joined by ";;". The trailing "|" adds no empty filter, and a label that already
// shows its patterns still gets them appended.
TEST(DialoguesQtFiltre, FilterListsBecomeTheFileDialogsForm)
{
    EXPECT_EQ(DialoguesQt::filtreQt(u"Fichier AVI|*.avi|Tous les fichiers|*.*|"_s),
              u"Fichier AVI (*.avi);;Tous les fichiers (*.*)"_s);
    EXPECT_EQ(DialoguesQt::filtreQt(u"Fichier image (*.jpg;*.bmp)|*.jpg;*.bmp|"_s),
              u"Fichier image (*.jpg;*.bmp) (*.jpg *.bmp)"_s);
}

// Escape answers Cancel whether or not a Cancel button is shown; Return picks Yes.
TEST(DialoguesQtQuestion, EscapeIsNeitherYesNorNoWithTwoButtonsToo)
{
    struct Cas
    {
        bool avecAnnuler;
        int touche;
        Dialogues::Reponse attendue;
    };
    const Cas cas[] = {
        {false, Qt::Key_Escape, Dialogues::Reponse::Annuler},
        {true, Qt::Key_Escape, Dialogues::Reponse::Annuler},
        {false, Qt::Key_Return, Dialogues::Reponse::Oui},
    };
    for (const Cas &c : cas) {
        DialoguesQt dialogues;
        QMessageBox *vue = nullptr;
        int boutonsVisibles = 0;
        // The zero-delay timer fires inside the modal loop that the question starts, when the box
        // is the active modal widget; the key click closes it. The ASSERT inside the lambda only
        // leaves the lambda.
        QTimer::singleShot(0, [&] {
            vue = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(vue, nullptr);
            for (QAbstractButton *bouton : vue->buttons())
                boutonsVisibles += bouton->isVisibleTo(vue) ? 1 : 0;
            QTest::keyClick(vue, Qt::Key(c.touche));
        });
        EXPECT_EQ(dialogues.question(u"Kinolux"_s, u"Enregistrer ?"_s, c.avecAnnuler), c.attendue);
        // Three visible buttons with Cancel, two without it.
        EXPECT_EQ(boutonsVisibles, c.avecAnnuler ? 3 : 2);
    }
}
