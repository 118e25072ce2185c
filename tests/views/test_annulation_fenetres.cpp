// Undo and redo from the windows, the recovery question at start, the import of another
// catalogue and the doubles.
#include "app/Kinolux.h"
#include "catalogue/ChampsFiche.h"
#include "catalogue/Tdm_Kinolux.h"
#include "tests/support/DialoguesScriptes.h"
#include "tests/support/RepertoireTest.h"
#include "tests/views/FichesVues.h"
#include "views/DialogueDoublons.h"
#include "views/FenetreVueEnsemble.h"
#include "views/TKinoluxFPrincipale.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh directory, scripted dialogs and a Kinolux that has already loaded that
// directory's catalogue. Calling `demarrer` again in the same directory acts as a relaunch.
class AnnulationFenetres : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so `kinolux` goes first, while the directory and the
    // dialogs it was built with still exist.
    RepertoireTest repertoire;
    DialoguesScriptes dialogues;
    std::unique_ptr<Kinolux> kinolux;

    void SetUp() override { demarrer(); }
    void demarrer()
    {
        // The old instance is destroyed before the new one opens the same directory, so two
        // instances never coexist. The recovery test depends on the first one ending before the
        // second starts.
        kinolux.reset();
        kinolux = std::make_unique<Kinolux>(repertoire.chemin(), dialogues);
        fp().action(u"chargerBase"_s)->trigger();
    }
    Tdm_Kinolux &dm() { return kinolux->dm_Kinolux(); }
    TKinoluxFPrincipale &fp() { return kinolux->KinoluxFPrincipale(); }
    QListWidget &liste() { return fp().listeFilms(); }
    // Looks up an action among the window's children by object name and reports that name if the
    // action is absent.
    QAction &action(const QObject &fenetre, const char *nom)
    {
        auto *a = fenetre.findChild<QAction *>(QString::fromLatin1(nom));
        EXPECT_NE(a, nullptr) << nom;
        return *a;
    }
    // Adopts one card whose id and title are both `id`, with a cover file in the directory. The
    // list is not refreshed here; callers run `MAJ_ListeFilms` or `suivreCatalogue` afterwards.
    void ajouter(const QString &id)
    {
        dm().adopterFiches(uneFiche(ficheAvecCouverture(repertoire, id, id)));
    }
    // Row texts in display order, so a test can compare the whole list at once.
    QStringList lignes()
    {
        QStringList resultat;
        for (int i = 0; i < liste().count(); ++i)
            resultat.append(liste().item(i)->text());
        return resultat;
    }
};

} // namespace

TEST_F(AnnulationFenetres, UneSuppressionSAnnuleEtSeRetablitDepuisLaFenetreDuCatalogue)
{
    ajouter(u"ALIEN"_s);
    ajouter(u"BRAZIL"_s);
    fp().MAJ_ListeFilms();
    QAction &annuler = action(fp(), "annulerModification");
    QAction &retablir = action(fp(), "retablirModification");
    // Undo uses the platform's standard key. Redo is pinned to Ctrl+Shift+Z rather than the
    // platform's Redo sequence.
    EXPECT_EQ(annuler.shortcut(), QKeySequence::Undo);
    EXPECT_EQ(retablir.shortcut(), QKeySequence(u"Ctrl+Shift+Z"_s));

    liste().setCurrentRow(0);
    // This answers the delete confirmation. Without it, the scripted dialog has no reply queued.
    dialogues.reponses.enqueue(Dialogues::Reponse::Oui);
    fp().action(u"supprimerFilm"_s)->trigger();
    EXPECT_EQ(lignes(), QStringList{u"BRAZIL"_s});
    // Deleting a card also removes its cover file, which the undo must bring back.
    EXPECT_FALSE(QFile::exists(repertoire.fichier(u"IMAGES_FILMS/ALIEN.jpg"_s)));
    // ASSERT stops the test before triggering an action that is disabled.
    ASSERT_TRUE(annuler.isEnabled());
    EXPECT_EQ(annuler.text(), u"Annuler la suppression de « ALIEN »"_s);
    EXPECT_FALSE(retablir.isEnabled());

    annuler.trigger();
    EXPECT_EQ(lignes(), (QStringList{u"ALIEN"_s, u"BRAZIL"_s}));
    // The restored cover has the exact content it had before the deletion.
    EXPECT_EQ(repertoire.lire(u"IMAGES_FILMS/ALIEN.jpg"_s), "jpeg de ALIEN");
    EXPECT_EQ(retablir.text(), u"Rétablir la suppression de « ALIEN »"_s);
    retablir.trigger();
    EXPECT_EQ(lignes(), QStringList{u"BRAZIL"_s});
}

TEST_F(AnnulationFenetres, LaVueDEnsembleAnnuleAussiEtLaFenetreDuCatalogueSuit)
{
    ajouter(u"ALIEN"_s);
    ajouter(u"BRAZIL"_s);
    fp().MAJ_ListeFilms();
    fp().action(u"afficherVueEnsemble"_s)->trigger();
    FenetreVueEnsemble *vue = fp().vueEnsemble();
    ASSERT_NE(vue, nullptr);
    auto *menu = vue->findChild<QMenu *>(u"menuCatalogue"_s);
    ASSERT_NE(menu, nullptr);
    QStringList noms;
    for (const QAction *a : menu->actions())
        noms.append(a->objectName());
    EXPECT_TRUE(noms.contains(u"annulerModification"_s));
    EXPECT_TRUE(noms.contains(u"retablirModification"_s));

    // Renames the first card, ALIEN, through the undoable edit. `suivreCatalogue` updates the
    // list, and ZARDOZ now sorts after BRAZIL.
    dm().modifierFiche(dm().cle(0), [](TFicheFilm &f) { f.setTitreFrancais(u"ZARDOZ"_s); });
    fp().suivreCatalogue();
    EXPECT_EQ(lignes(), (QStringList{u"BRAZIL"_s, u"ZARDOZ"_s}));
    // The undo is triggered from the overview window. The main list goes back to its old order
    // with no explicit refresh.
    action(*vue, "annulerModification").trigger();
    EXPECT_EQ(lignes(), (QStringList{u"ALIEN"_s, u"BRAZIL"_s}));
}

TEST_F(AnnulationFenetres, AuDemarrageLesModificationsDUnArretSontProposees)
{
    ajouter(u"ALIEN"_s);
    // Only ALIEN is saved. BRAZIL, added afterwards, exists only as an unsaved change.
    fp().action(u"sauvegarderBase"_s)->trigger();
    ajouter(u"BRAZIL"_s);
    liste().setCurrentRow(0);
    // The program stops without its close question.
    dialogues.appels.clear();
    dialogues.reponses.enqueue(Dialogues::Reponse::Oui);
    // The queued Oui accepts the recovery question, so the unsaved BRAZIL comes back after the
    // relaunch.
    demarrer();
    ASSERT_FALSE(dialogues.appels.isEmpty());
    EXPECT_EQ(dialogues.appels.last().texte, u"Récupérer la modification non enregistrée ?"_s);
    EXPECT_EQ(lignes(), (QStringList{u"ALIEN"_s, u"BRAZIL"_s}));

    // Quitting without saving ends the journal: nothing is offered at the next start.
    fp().action(u"detruireObjetsListes"_s)->trigger();
    dialogues.appels.clear();
    // After quitting through `detruireObjetsListes`, the relaunch asks nothing and shows only the
    // saved ALIEN.
    demarrer();
    EXPECT_TRUE(dialogues.appels.isEmpty());
    EXPECT_EQ(lignes(), QStringList{u"ALIEN"_s});
}

TEST_F(AnnulationFenetres, UnAutreCatalogueSImporteAvecSesCouverturesEtSAnnuleEnUnPas)
{
    ajouter(u"BRAZIL"_s);
    QDir().mkpath(repertoire.fichier(u"autre/.films_pictures"_s));
    // Encodes a real 4×6 JPEG in memory. The import should copy it, while `zardoz.sh` is a shell
    // script sitting at an image path.
    QByteArray jpeg;
    QBuffer tampon(&jpeg);
    tampon.open(QIODevice::WriteOnly);
    QImage image(4, 6, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    image.save(&tampon, "JPEG");
    repertoire.ecrire(u"autre/.films_pictures/ete.jpg"_s, jpeg);
    repertoire.ecrire(u"autre/.films_pictures/zardoz.sh"_s, "#!/bin/sh\n");
    // Three entries: one with a real cover, one titled Brazil that is expected to be skipped
    // because BRAZIL is already in the catalogue, and one whose image is not a picture.
    repertoire.ecrire(u"autre/films.gcs"_s,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<collection type=\"GCfilms\">\n"
                      " <item id=\"1\" title=\"L'Été des Lucioles\" date=\"2004\" "
                      "image=\".films_pictures/ete.jpg\"/>\n"
                      " <item id=\"2\" title=\"Brazil\" date=\"1985\"/>\n"
                      " <item id=\"3\" title=\"Zardoz\" date=\"1974\" "
                      "image=\".films_pictures/zardoz.sh\"/>\n"
                      "</collection>\n");
    fp().action(u"afficherVueEnsemble"_s)->trigger();
    FenetreVueEnsemble *vue = fp().vueEnsemble();
    ASSERT_NE(vue, nullptr);
    dialogues.appels.clear();
    // The file dialog gets the catalogue's path and the preview question gets Oui, in that order.
    dialogues.fichiers.enqueue(repertoire.fichier(u"autre/films.gcs"_s));
    dialogues.reponses.enqueue(Dialogues::Reponse::Oui);
    action(*vue, "importerAutreCatalogue").trigger();

    // The preview said what comes in and what is left out; the cards and the cover are there.
    const auto question = std::find_if(dialogues.appels.begin(), dialogues.appels.end(),
                                       [](const auto &a) { return a.genre == u"question"_s; });
    ASSERT_NE(question, dialogues.appels.end());
    // Two cards come in: three entries minus the skipped Brazil.
    EXPECT_TRUE(question->texte.startsWith(u"2 fiche(s) à ajouter depuis films.gcs"_s))
        << question->texte.toStdString();
    EXPECT_TRUE(question->texte.contains(u"Déjà dans le catalogue, ignoré(s) : BRAZIL."_s));
    EXPECT_TRUE(question->texte.contains(
        u"Remarques :\n• entrée 3 (Zardoz) : Couverture non copiée : ce n'est pas une image"_s))
        << question->texte.toStdString();
    EXPECT_EQ(lignes(), (QStringList{u"BRAZIL"_s, u"L'Été des Lucioles"_s, u"Zardoz"_s}));
    const TFicheFilm *ete = fp().ficheDuTitre(u"L'Été des Lucioles"_s);
    ASSERT_NE(ete, nullptr);
    // The stored path uses backslashes and is turned into slashes to read the file. Its bytes
    // equal the source JPEG, so the cover is copied unchanged.
    EXPECT_EQ(repertoire.lire(QString(ete->cheminImage()).replace(u'\\', u'/')), jpeg);
    // Zardoz is still imported, but its image path is "-" because its cover was refused.
    EXPECT_EQ(fp().ficheDuTitre(u"Zardoz"_s)->cheminImage(), u"-"_s);
    // The path is taken before the undo, because the undo frees the card that `ete` points to.
    const QString couverture = repertoire.fichier(QString(ete->cheminImage()).replace(u'\\', u'/'));

    // A single undo removes both imported cards and the copied cover.
    action(*vue, "annulerModification").trigger();
    EXPECT_EQ(lignes(), QStringList{u"BRAZIL"_s});
    EXPECT_FALSE(QFile::exists(couverture));
}

TEST_F(AnnulationFenetres, LesDoublonsSeFusionnentOuSontMisDeCote)
{
    // Two Alien cards, one with year "-" and one with 1979, and two Brazil cards, both 1985. Each
    // card's actor list holds its own id, so the merged actors can be checked.
    for (const char *id : {"ALIEN", "ALIEN (1979)", "BRAZIL", "BRAZIL 2"}) {
        ajouter(QString::fromLatin1(id));
        // Edits the card just adopted, taken to be the last one in `fichesFilms`.
        dm().modifierFiche(dm().cle(dm().fichesFilms().size() - 1), [id](TFicheFilm &f) {
            const QString nom = QString::fromLatin1(id);
            f.setTitreFrancais(nom.startsWith(u"ALIEN"_s) ? u"Alien"_s : u"Brazil"_s);
            f.setAnnee(nom == u"ALIEN"_s            ? u"-"_s
                       : nom.startsWith(u"ALIEN"_s) ? u"1979"_s
                                                    : u"1985"_s);
            f.setActeurs({nom});
        });
    }
    // Clears the undo stack so the set-up edits leave no steps, and the final undo can only reach
    // the merge.
    dm().pileAnnulation().clear();
    fp().MAJ_ListeFilms();
    fp().action(u"afficherVueEnsemble"_s)->trigger();
    FenetreVueEnsemble *vue = fp().vueEnsemble();
    action(*vue, "chercherDoublons").trigger();
    DialogueDoublons *dialogue = vue->dialogueDoublons();
    ASSERT_NE(dialogue, nullptr);
    // There are two groups, the Alien pair and the Brazil pair. The table has one column per card
    // of the first group shown.
    ASSERT_EQ(dialogue->groupes().size(), 2u);
    EXPECT_EQ(dialogue->tableDoublons().columnCount(), 2);

    // The year of the second card, everything else from the first; the actors united.
    dialogue->choisir(ChampsFiche::Annee, 1);
    dialogue->boutonFusionner().click();
    EXPECT_EQ(dm().fichesFilms().size(), 3u);
    const TFicheFilm *alien = fp().ficheDuTitre(u"Alien"_s);
    ASSERT_NE(alien, nullptr);
    // The merged card keeps the first card's id.
    EXPECT_EQ(alien->idFilm(), u"ALIEN"_s);
    EXPECT_EQ(alien->annee(), u"1979"_s);
    EXPECT_EQ(alien->acteurs(), (QStringList{u"ALIEN"_s, u"ALIEN (1979)"_s}));
    EXPECT_EQ(dialogue->groupes().size(), 1u);

    // Not doubles: remembered, never shown again.
    dialogue->boutonPasDoublons().click();
    EXPECT_TRUE(dialogue->groupes().empty());
    EXPECT_TRUE(QFile::exists(repertoire.fichier(u"doublons.ini"_s)));
    dialogues.appels.clear();
    action(*vue, "chercherDoublons").trigger();
    ASSERT_FALSE(dialogues.appels.isEmpty());
    EXPECT_EQ(dialogues.appels.last().texte, u"Aucun doublon trouvé."_s);

    // The merge is one step: undone, both cards are back as they were.
    action(*vue, "annulerModification").trigger();
    EXPECT_EQ(dm().fichesFilms().size(), 4u);
    EXPECT_TRUE(QFile::exists(repertoire.fichier(u"IMAGES_FILMS/ALIEN (1979).jpg"_s)));
    EXPECT_EQ(fp().ficheDuTitre(u"Alien"_s)->annee(), u"-"_s);
}
