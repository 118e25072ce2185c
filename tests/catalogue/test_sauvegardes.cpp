/*
 * Tests the catalogue's save path: each save keeps earlier versions as numbered and dated files,
 * checks that the file on disk has not changed since it was read, and lists and restores kept
 * versions. Each test builds a Dossier, which pairs a temporary folder with scripted dialog
 * answers and a Tdm_Kinolux over that folder. It then drives saves and inspects the files by
 * counting their "<ficheFilm>" cards. Other tests exercise SauvegardesBase directly: the file
 * fingerprint, the hash computed while writing, and the change check. Tests that need a version to
 * look older set file modification times with dater or utime.
 */
#include "catalogue/Commande.h"
#include "catalogue/DocumentXml.h"
#include "catalogue/Tdm_Kinolux.h"
#include "tests/catalogue/OutilsCatalogue.h"
#include "tests/support/DialoguesScriptes.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include <utime.h>

using namespace Qt::StringLiterals;

namespace {

// A data module with scripted dialogs over a folder whose catalogue holds `n` cards.
struct Dossier
{
    // Temporary folder that holds baseFilm.bdf and every version kept beside it.
    RepertoireTest repertoire;
    // Answers for questions are queued in reponses before the call that asks; the tests also count
    // the questions and error boxes recorded here.
    DialoguesScriptes dialogues;
    // Built only by demarrer, so fiches and every use of dm must come after it.
    std::unique_ptr<Tdm_Kinolux> dm;

    // Reads the catalogue right after construction, so the module knows what the file held (or
    // that there was none) before any save compares against it.
    Tdm_Kinolux &demarrer()
    {
        dm = std::make_unique<Tdm_Kinolux>(repertoire.chemin(), &dialogues);
        dm->lireBaseFilms();
        return *dm;
    }
    // Makes the catalogue in memory `n` cards named P0…
    void fiches(int n)
    {
        Catalogue catalogue;
        for (int i = 0; i < n; ++i)
            catalogue.push_back(ficheSimple(u"P%1"_s.arg(i)));
        // Replaces the whole catalogue in memory; nothing reaches the disk until ecrireBaseFilms.
        dm->echangerFiches(std::move(catalogue));
    }
    QString fichier(const QString &nom = u"baseFilm.bdf"_s) const
    {
        return repertoire.fichier(nom);
    }
    QStringList datees() const
    {
        // Dated copies carry a stamp between the base name and ".bak", so the wildcard picks them
        // out and leaves the numbered versions .1 to .5 aside.
        return QDir(repertoire.chemin()).entryList({u"baseFilm.bdf.*.bak"_s}, QDir::Files);
    }
    int cartes(const QString &nom) const
    {
        // Counts cards by their opening tag in the raw bytes, so a file that is not well-formed
        // still gets a count.
        return int(lireFichier(fichier(nom)).count("<ficheFilm>"));
    }
};

// Gives the file this modification time, as a file saved then would have.
void dater(const QString &chemin, const QDateTime &date)
{
    QFile fichier(chemin);
    // The file must be open before setFileTime can change it; ReadWrite opens it without
    // truncating its content.
    ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
    ASSERT_TRUE(fichier.setFileTime(date, QFileDevice::FileModificationTime));
}

} // namespace

// Seven saves of 1 to 7 cards: each save keeps the file it replaces, so version .n holds 7 - n
// cards. The 1-card file would have become .6 and is dropped, because at most five are kept.
TEST(Sauvegardes, ChaqueEnregistrementGardeLePrecedentCinqAuPlus)
{
    Dossier d;
    d.demarrer();
    for (int n = 1; n <= 7; ++n) {
        d.fiches(n);
        d.dm->ecrireBaseFilms();
    }
    EXPECT_EQ(d.cartes(u"baseFilm.bdf"_s), 7);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(d.cartes(u"baseFilm.bdf.%1"_s.arg(n)), 7 - n) << n;
    EXPECT_FALSE(QFileInfo::exists(d.fichier(u"baseFilm.bdf.6"_s)));
    // Dated copies appear only when the file changed outside the program, which never happens
    // here.
    EXPECT_TRUE(d.datees().isEmpty()) << "no other program touched the file";

    // The list runs from newest to oldest, so entry 0 is .1 (6 cards) and entry 4 is .5 (2 cards).
    const QList<SauvegardesBase::Sauvegarde> liste = d.dm->sauvegardes();
    ASSERT_EQ(liste.size(), 5);
    EXPECT_EQ(liste[0].chemin, d.fichier(u"baseFilm.bdf.1"_s));
    EXPECT_EQ(liste[0].fiches, 6);
    EXPECT_EQ(liste[4].fiches, 2);
    EXPECT_TRUE(liste[0].date.isValid());

    // A kept version comes back in memory; the file is written only at the next save, which
    // keeps the file it replaces in its turn.
    d.dm->restaurerSauvegarde(liste[3].chemin);
    // liste[3] is .4, which holds 3 cards.
    EXPECT_EQ(d.dm->fichesFilms().size(), 3u);
    EXPECT_EQ(d.cartes(u"baseFilm.bdf"_s), 7);
    d.dm->ecrireBaseFilms();
    EXPECT_EQ(d.cartes(u"baseFilm.bdf"_s), 3);
    // The 7-card file replaced by that save becomes .1 in its turn.
    EXPECT_EQ(d.cartes(u"baseFilm.bdf.1"_s), 7);

    // One that cannot be read whole changes nothing.
    d.repertoire.ecrire(u"baseFilm.bdf.5"_s, baseAvec("<ficheFilm><idFilm>X</idFilm>"));
    // The card tag is never closed, so the read fails; texteErreur catches the message and the
    // cards in memory stay at 3.
    EXPECT_FALSE(
        texteErreur([&] { d.dm->restaurerSauvegarde(d.fichier(u"baseFilm.bdf.5"_s)); }).isEmpty());
    EXPECT_EQ(d.dm->fichesFilms().size(), 3u);
}

TEST(Sauvegardes, UnFichierChangeSurLeDisqueNEstJamaisEcraseSansQuestion)
{
    Dossier d;
    // Written before demarrer, so this is the version the module read and remembers.
    d.repertoire.ecrire(u"baseFilm.bdf"_s, baseAvec("<ficheFilm><idFilm>A</idFilm></ficheFilm>"));
    d.demarrer();
    d.fiches(2);
    const QByteArray autre = baseAvec("<ficheFilm><idFilm>AUTRE</idFilm></ficheFilm>"
                                      "<ficheFilm><idFilm>VERSION</idFilm></ficheFilm>");
    // Replaced after the read with other bytes, as another program would do.
    d.repertoire.ecrire(u"baseFilm.bdf"_s, autre);

    // "Non": nothing written, nothing kept, the command stops without an error box.
    d.dialogues.reponses.enqueue(Dialogues::Reponse::Non);
    // executerCommande returns false when the command stops; the queued "Non" answers the single
    // question.
    EXPECT_FALSE(executerCommande(d.dialogues, [&] { d.dm->ecrireBaseFilms(); }));
    EXPECT_EQ(d.dialogues.nombre(u"question"_s), 1);
    EXPECT_TRUE(d.dialogues.erreurs().isEmpty());
    EXPECT_EQ(lireFichier(d.fichier()), autre);
    EXPECT_TRUE(d.datees().isEmpty());

    // "Oui": the other version is kept under a dated name first.
    d.dialogues.reponses.enqueue(Dialogues::Reponse::Oui);
    // The second question gets "Oui": the other version goes to one dated copy and the 2 cards in
    // memory are written.
    EXPECT_TRUE(executerCommande(d.dialogues, [&] { d.dm->ecrireBaseFilms(); }));
    EXPECT_EQ(d.cartes(u"baseFilm.bdf"_s), 2);
    ASSERT_EQ(d.datees().size(), 1);
    EXPECT_EQ(lireFichier(d.fichier(d.datees().first())), autre);

    // Written by this run since: the next save asks nothing.
    d.dm->ecrireBaseFilms();
    // Still 2 from the two saves above, so this save asked nothing, since the file is the one this
    // run wrote.
    EXPECT_EQ(d.dialogues.nombre(u"question"_s), 2);
}

TEST(Sauvegardes, UnFichierToucheSansChangerOuEffaceNeDemandeRien)
{
    Dossier d;
    d.repertoire.ecrire(u"baseFilm.bdf"_s, baseAvec("<ficheFilm><idFilm>A</idFilm></ficheFilm>"));
    d.demarrer();
    d.fiches(3);
    // A sync tool rewrote the same bytes: another time, the same file.
    const QByteArray memes = lireFichier(d.fichier());
    d.repertoire.ecrire(u"baseFilm.bdf"_s, memes);
    utimbuf temps{1'000'000'000, 1'000'000'000};
    ASSERT_EQ(utime(QFile::encodeName(d.fichier()).constData(), &temps), 0);
    d.dm->ecrireBaseFilms();
    EXPECT_EQ(d.dialogues.nombre(u"question"_s), 0);
    EXPECT_EQ(d.cartes(u"baseFilm.bdf"_s), 3);

    // Removed behind the program's back: writing it again loses nothing.
    ASSERT_TRUE(QFile::remove(d.fichier()));
    // The file is gone; writing it again needs no question because nothing on disk can be lost.
    d.dm->ecrireBaseFilms();
    EXPECT_EQ(d.dialogues.nombre(u"question"_s), 0);
    EXPECT_EQ(d.cartes(u"baseFilm.bdf"_s), 3);

    // A file that appeared where there was none when the program read: asked.
    Dossier vide;
    // No baseFilm.bdf exists when this module reads, so a file found at save time is counted as
    // changed.
    vide.demarrer();
    vide.fiches(1);
    vide.repertoire.ecrire(u"baseFilm.bdf"_s, baseAvec(""));
    // No answer is queued; the command stops and the file that appeared keeps its 0 cards.
    EXPECT_FALSE(executerCommande(vide.dialogues, [&] { vide.dm->ecrireBaseFilms(); }));
    EXPECT_EQ(vide.dialogues.nombre(u"question"_s), 1);
    EXPECT_EQ(vide.cartes(u"baseFilm.bdf"_s), 0);
}

TEST(Sauvegardes, LEmpreinteDesOctetsEcritsEstCelleDuFichier)
{
    // Several blocks, of uneven sizes: the hash sees every byte once, in order.
    QByteArray sortie;
    QBuffer tampon(&sortie);
    ASSERT_TRUE(tampon.open(QIODevice::WriteOnly));
    // The writer feeds every block it writes into this hash, which the test then compares with a
    // hash of the whole buffer.
    QCryptographicHash hash(SauvegardesBase::k_algorithme);
    {
        // Scoped so that the writer ends before sortie and hash are checked.
        DocumentXml::EcrivainPeripherique ecrivain(tampon, &hash);
        for (int i = 0; i < 20000; ++i) {
            // Block i is the number i repeated 1 + i % 97 times, e.g. i = 100 gives "100" four
            // times, so block sizes vary widely.
            const QByteArray morceau = QByteArray::number(i).repeated(1 + i % 97);
            ecrivain.write(morceau.constData(), size_t(morceau.size()));
        }
        ASSERT_TRUE(ecrivain.terminer());
    }
    // Over 3 MiB of output, so the writer flushes many times and the hash must follow every flush
    // in order.
    EXPECT_GT(sortie.size(), 3 << 20);
    EXPECT_EQ(hash.result(), QCryptographicHash::hash(sortie, SauvegardesBase::k_algorithme));
}

TEST(Sauvegardes, UnChangementSeVoitAuxOctetsQuoiQueDisentTailleEtDate)
{
    const QByteArray connu = baseAvec("<ficheFilm><idFilm>A</idFilm></ficheFilm>");
    const QByteArray autre = baseAvec("<ficheFilm><idFilm>B</idFilm></ficheFilm>");
    // Both files have the same size, so only the bytes can tell them apart.
    ASSERT_EQ(connu.size(), autre.size());
    struct Cas
    {
        const char *nom;
        QByteArray contenu;
        bool memeDate;
        bool changee;
    };
    // Each case pairs new content with the same or a later modification time; only different
    // content counts as changed, and a new time alone does not.
    const Cas cas[] = {
        {"the same bytes at the same time", connu, true, false},
        {"the same bytes, touched", connu, false, false},
        {"other bytes of the same size at the same time", autre, true, true},
        {"other bytes of the same size, touched", autre, false, true},
        {"another size at the same time", connu + ' ', true, true},
    };
    RepertoireTest repertoire;
    const QString fichier = repertoire.fichier(u"baseFilm.bdf"_s);
    const QDateTime date = QDateTime::currentDateTime().addDays(-1);
    for (const Cas &c : cas) {
        repertoire.ecrire(u"baseFilm.bdf"_s, connu);
        dater(fichier, date);
        // Fingerprint of the known file, taken after its date is set, as a save would record it.
        const SauvegardesBase::Empreinte connue = SauvegardesBase::Empreinte::de(fichier);
        repertoire.ecrire(u"baseFilm.bdf"_s, c.contenu);
        // "Touched" means a time 60 seconds later than the recorded one.
        dater(fichier, c.memeDate ? date : date.addSecs(60));
        EXPECT_EQ(SauvegardesBase::changee(connue, fichier), c.changee) << c.nom;
    }
}

TEST(Sauvegardes, LesVersionsGardeesCouvrentLesJoursPassesEtLesGrandsCatalogues)
{
    // A save: its number of cards, which names the version it leaves, and how many days ago it
    // was made.
    struct Enregistrement
    {
        // Card counts are unique within a case, so the count also identifies the version a later
        // save leaves behind.
        int fiches;
        int joursAvant;
    };
    struct Cas
    {
        const char *nom;
        QList<Enregistrement> enregistrements;
        QList<int> gardees; // the cards of .1 … .5
    };
    // The saves run oldest first; gardees lists what .1 to .5 hold at the end, newest first.
    const Cas cas[] = {
        {"saves in a row keep the last save of each of the two days before",
         {{10, 3},
          {11, 2},
          {12, 2},
          {13, 1},
          {14, 1},
          {20, 0},
          {21, 0},
          {22, 0},
          {23, 0},
          {24, 0},
          {25, 0}},
         {24, 23, 22, 14, 12}},
        {"a save dropping more than half of the cards holds the catalogue it cut",
         {{100, 0}, {10, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 0}, {5, 0}},
         {6, 7, 8, 9, 100}},
        {"until a save writes at least half of it again",
         {{100, 0}, {10, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 0}, {5, 0}, {60, 0}},
         {5, 6, 7, 8, 9}},
        {"a held catalogue goes before the second day",
         {{10, 2}, {11, 1}, {100, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}},
         {23, 22, 21, 100, 11}},
    };
    const QDateTime maintenant = QDateTime::currentDateTime();
    for (const Cas &c : cas) {
        Dossier d;
        d.demarrer();
        QHash<int, int> jours;
        // Each save writes e.fiches cards; dating the file afterwards makes it look saved that
        // many days ago when the next save keeps it.
        for (const Enregistrement &e : c.enregistrements) {
            d.fiches(e.fiches);
            d.dm->ecrireBaseFilms();
            jours[e.fiches] = e.joursAvant;
            if (e.joursAvant > 0)
                dater(d.fichier(), maintenant.addDays(-e.joursAvant));
        }
        QList<int> gardees;
        // Walks .1, .2, … until one is missing, so a gap would end the list early.
        for (int n = 1; QFileInfo::exists(d.fichier(u"baseFilm.bdf.%1"_s.arg(n))); ++n)
            gardees.append(d.cartes(u"baseFilm.bdf.%1"_s.arg(n)));
        EXPECT_EQ(gardees, c.gardees) << c.nom;
        EXPECT_EQ(d.dialogues.nombre(u"question"_s), 0) << c.nom;

        // The list shows each version as it is, with the day it was saved.
        const QList<SauvegardesBase::Sauvegarde> liste = d.dm->sauvegardes();
        ASSERT_EQ(liste.size(), gardees.size()) << c.nom;
        for (qsizetype i = 0; i < liste.size(); ++i) {
            EXPECT_EQ(liste[i].fiches, gardees[i]) << c.nom << ' ' << i;
            // The list must show each version's own day, taken from the save date recorded in
            // jours.
            EXPECT_EQ(liste[i].date.date(), maintenant.date().addDays(-jours[gardees[i]]))
                << c.nom << ' ' << i;
        }
    }
}

TEST(Sauvegardes, UnCatalogueLieSEcritDansSaCibleEtSesVersionsSontDesCopies)
{
    Dossier d;
    // Catalogue file elsewhere, reached through a symbolic link named baseFilm.bdf.
    ASSERT_TRUE(QDir(d.repertoire.chemin()).mkdir(u"ailleurs"_s));
    const QString cible = d.fichier(u"ailleurs/films.bdf"_s);
    d.repertoire.ecrire(u"ailleurs/films.bdf"_s, baseAvec(""));
    ASSERT_TRUE(QFile::link(cible, d.fichier()));
    d.demarrer();
    for (int n = 1; n <= 3; ++n) {
        d.fiches(n);
        d.dm->ecrireBaseFilms();
    }
    const QFileInfo lien(d.fichier());
    EXPECT_TRUE(lien.isSymLink());
    EXPECT_EQ(lien.symLinkTarget(), cible);
    // Saves write through the link into the target, and the link itself stays in place.
    EXPECT_EQ(lireFichier(cible).count("<ficheFilm>"), 3);
    for (int n = 1; n <= 3; ++n) {
        const QString nom = u"baseFilm.bdf.%1"_s.arg(n);
        // Kept versions are plain copies beside the link, not further links.
        EXPECT_FALSE(QFileInfo(d.fichier(nom)).isSymLink()) << n;
        EXPECT_EQ(d.cartes(nom), 3 - n) << n;
    }
    // Nothing is written beside the target except the target itself.
    EXPECT_EQ(QDir(d.fichier(u"ailleurs"_s)).entryList(QDir::Files), QStringList{u"films.bdf"_s});
}

TEST(Sauvegardes, LaListeVientDuRegistreSaufPourUneVersionQuiAChange)
{
    // What another program does to baseFilm.bdf.2 (2 cards), and the cards listed for it then.
    struct Cas
    {
        const char *nom;
        std::function<void(const Dossier &)> faire;
        int fiches;
    };
    const QString deux = u"baseFilm.bdf.2"_s;
    // Replaces version .2; with memeDate the old modification time is set back, so size and time
    // alone match the record.
    const auto remplacer = [deux](const Dossier &d, const QByteArray &octets, bool memeDate) {
        const QDateTime date = QFileInfo(d.fichier(deux)).lastModified();
        d.repertoire.ecrire(deux, octets);
        if (memeDate)
            dater(d.fichier(deux), date);
    };
    const Cas cas[] = {
        {"nothing", [](const Dossier &) {}, 2},
        {"bytes of the same size at the same time: the record is believed, nothing read",
         [&](const Dossier &d) {
             // Blanks of the same length at the same time: the record still says 2 cards, which
             // shows the file was not read again.
             remplacer(d, QByteArray(lireFichier(d.fichier(deux)).size(), ' '), true);
         },
         2},
        {"another file: counted, a tag across two blocks of the read included",
         [&](const Dossier &d) {
             // The first of seven tags starts 4 bytes before the 1 MiB mark, so a read done in 1
             // MiB blocks finds it split across two blocks; all seven must be counted.
             remplacer(d, QByteArray((1 << 20) - 4, ' ') + QByteArray("<ficheFilm>").repeated(7),
                       false);
         },
         7},
        {"no record",
         [](const Dossier &d) { QFile::remove(SauvegardesBase::registre(d.fichier())); }, 2},
    };
    for (const Cas &c : cas) {
        Dossier d;
        d.demarrer();
        // Four saves of 1 to 4 cards leave .1 = 3, .2 = 2 and .3 = 1.
        for (int n = 1; n <= 4; ++n) {
            d.fiches(n);
            d.dm->ecrireBaseFilms();
        }
        // Taken before c.faire, so that every case can check the listed day against the original
        // save.
        const QDateTime enregistree = QFileInfo(d.fichier(deux)).lastModified();
        c.faire(d);
        const QList<SauvegardesBase::Sauvegarde> liste = d.dm->sauvegardes();
        ASSERT_EQ(liste.size(), 3) << c.nom;
        EXPECT_EQ(liste[0].fiches, 3) << c.nom;
        EXPECT_EQ(liste[1].chemin, d.fichier(deux)) << c.nom;
        EXPECT_EQ(liste[1].fiches, c.fiches) << c.nom;
        EXPECT_EQ(liste[1].date.date(), enregistree.date()) << c.nom;
        EXPECT_EQ(liste[2].fiches, 1) << c.nom;
    }
}
