// A catalogue file that cannot be read whole, or is missing while its backups are there: the
// user is told what and where, chooses, and the file is never written over without a choice.
#include "catalogue/Journal.h"
#include "catalogue/RaisonsFrancaises.h"
#include "tests/catalogue/OutilsCatalogue.h"
#include "tests/support/DialoguesScriptes.h"

#include <QDateTime>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

using Reponse = Dialogues::Reponse;

// Forty cards, one a line from line 3 on; card `abimee` (from 0) with a preference that is not
// a 32-bit integer.
QByteArray quaranteFiches(const char *prefixe, int abimee = -1)
{
    QByteArray fiches;
    for (int i = 0; i < 40; ++i) {
        const QByteArray preference = i == abimee ? "99999999999" : "5";
        fiches += "<ficheFilm><idFilm>" + QByteArray(prefixe) + QByteArray::number(i) +
                  "</idFilm><niveauPreference>" + preference + "</niveauPreference></ficheFilm>";
        if (i < 39)
            fiches += '\n';
    }
    return baseAvec(fiches);
}

// One fresh directory, scripted dialogue answers and a data module per case. Each case must build
// its own Depart so that nothing left by an earlier case is read.
struct Depart
{
    RepertoireTest repertoire;
    DialoguesScriptes dialogues;
    std::unique_ptr<Tdm_Kinolux> dm;

    // Answers are queued in the order the boxes come: first the choice about the damaged or
    // missing file, then the offer to replay the journal. An empty optional queues nothing. The
    // catalogue is opened before the journal is recovered, the order a start takes.
    Tdm_Kinolux &ouvrir(std::optional<Reponse> reponse, std::optional<Reponse> journal = {})
    {
        for (const auto &r : {reponse, journal}) {
            if (r)
                dialogues.reponses.enqueue(*r);
        }
        dm = std::make_unique<Tdm_Kinolux>(repertoire.chemin(), &dialogues);
        dm->ouvrirBaseFilms();
        dm->recupererJournal();
        return *dm;
    }
    // Only valid after ouvrir. `at` throws when i is past the last card.
    QString id(size_t i) const { return dm->fichesFilms().at(i)->idFilm(); }
    QStringList copiesDatees() const
    {
        // Only the dated copies match "baseFilm.bdf.*.bak", not the numbered backups such as
        // baseFilm.bdf.1.
        return QDir(repertoire.chemin()).entryList({u"baseFilm.bdf.*.bak"_s}, QDir::Files);
    }
};

} // namespace

TEST(CatalogueAbime, UnFichierAbimeNEstEcraseQuApresUnChoixEtJamaisPerdu)
{
    // Cards 0 to 29 are read before the fault on card 30, hence "30 fiches ont pu être lues" in
    // every case.
    const QByteArray abime = quaranteFiches("F", 30);
    // The journal is written in another directory on a default base, so it matches no catalogue
    // file here. It holds one insertion of the card TAPEE.
    const QByteArray journal = [] {
        RepertoireTest ailleurs;
        Journal::Ecrivain ecrivain;
        ecrivain.commencer(ailleurs.fichier(u"j"_s), {});
        Journal::Changement ajout{Journal::Changement::Genre::Inserer, 0, 0, {}};
        ajout.fiches.push_back(*ficheSimple(u"TAPEE"_s));
        ecrivain.ajouter({ajout});
        ecrivain.fermer();
        return ailleurs.lire(u"j"_s);
    }();
    struct Cas
    {
        const char *nom;
        bool sauvegarde;
        std::optional<Reponse> reponse;
        size_t fiches;
        bool lectureSeule;
    };
    // Oui takes the backup: 40 cards plus TAPEE replayed gives 41, and the catalogue is writable.
    // Non keeps the 30 cards read, in read-only mode. With no readable backup there is only a
    // message, so no answer is queued, and the 30 cards are read-only.
    const Cas cas[] = {
        {"la sauvegarde ouverte", true, Reponse::Oui, 41, false},
        {"ce qui a pu être lu", true, Reponse::Non, 30, true},
        {"aucune sauvegarde lisible", false, std::nullopt, 30, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Depart depart;
        depart.repertoire.ecrire(u"baseFilm.bdf"_s, abime);
        depart.repertoire.ecrire(u"baseFilm.journal"_s, journal);
        // The newest backup is damaged too; the one before reads whole.
        depart.repertoire.ecrire(u"baseFilm.bdf.1"_s, c.sauvegarde ? abime : QByteArray("<x"));
        if (c.sauvegarde)
            depart.repertoire.ecrire(u"baseFilm.bdf.2"_s, quaranteFiches("S"));
        // The journal written on the damaged file is offered card by card on the backup.
        const bool rejoue = c.reponse == Reponse::Oui;
        // The Oui for the journal is queued in every case. Only the case that takes the backup
        // shows the replay box, so 3 calls there and 1 otherwise.
        Tdm_Kinolux &dm = depart.ouvrir(c.reponse, Reponse::Oui);

        ASSERT_EQ(depart.dialogues.appels.size(), rejoue ? 3 : 1);
        const DialoguesScriptes::Appel &appel = depart.dialogues.appels[0];
        EXPECT_EQ(appel.genre, c.sauvegarde ? u"question"_s : u"message"_s);
        // Each first box names the file with native separators, the line and French reason
        // followed by the parser's own text in parentheses, the count read, and the read-only
        // outcome.
        for (const QString &attendu :
             {QDir::toNativeSeparators(depart.repertoire.fichier(u"baseFilm.bdf"_s)),
              u"Ligne 33 : la préférence « 99999999999 » n'est pas un nombre entier "
              "('99999999999' is not a valid integer value)."_s,
              u"30 fiches ont pu être lues"_s, u"lecture seule"_s})
            EXPECT_TRUE(appel.texte.contains(attendu)) << appel.texte.toStdString();
        if (c.sauvegarde) {
            EXPECT_TRUE(appel.texte.contains(u"(40 fiches)"_s)) << appel.texte.toStdString();
        }

        if (rejoue) {
            EXPECT_TRUE(depart.dialogues.appels[1].texte.contains(u"Rejouer"_s));
            EXPECT_EQ(depart.dialogues.appels[2].texte, u"1 modification(s) refaite(s)."_s);
        }
        ASSERT_EQ(dm.fichesFilms().size(), c.fiches);
        // The prefix of the first card tells which file was loaded: F for the damaged one, S for
        // the backup.
        EXPECT_EQ(depart.id(0), c.lectureSeule ? u"F0"_s : u"S0"_s);
        EXPECT_EQ(dm.lectureSeule(), c.lectureSeule);
        auto tapee = ficheSimple(u"NOUVELLE"_s);
        // Adding still succeeds in read-only mode; only writing is refused.
        ASSERT_TRUE(dm.ajouterFicheFilm(tapee));

        if (c.lectureSeule) {
            // Nothing is written, and the earlier run's journal waits for the next start.
            EXPECT_TRUE(texteErreur([&] { dm.ecrireBaseFilms(); }).contains(u"lecture seule"_s));
            // Closing without a save must leave the damaged file, the journal and the directory
            // byte for byte as they were.
            dm.detruireFichesFilms();
            EXPECT_EQ(depart.repertoire.lire(u"baseFilm.bdf"_s), abime);
            EXPECT_EQ(depart.repertoire.lire(u"baseFilm.journal"_s), journal);
            EXPECT_TRUE(depart.copiesDatees().isEmpty());
        } else {
            // The backup is saved, the damaged file kept whole under a dated name.
            dm.ecrireBaseFilms();
            // Writing moves the damaged file aside exactly once, under a dated name.
            ASSERT_EQ(depart.copiesDatees().size(), 1);
            EXPECT_EQ(depart.repertoire.lire(depart.copiesDatees()[0]), abime);
            dm.lireBaseFilms();
            // 42 = 40 backup cards + TAPEE replayed + NOUVELLE, read back from the file just
            // written.
            EXPECT_EQ(dm.fichesFilms().size(), 42u);
        }
    }
}

TEST(CatalogueAbime, UnFichierAbsentOffreSaSauvegarde)
{
    for (const Reponse reponse : {Reponse::Oui, Reponse::Non}) {
        Depart depart;
        depart.repertoire.ecrire(u"baseFilm.bdf.1"_s, quaranteFiches("S"));
        Tdm_Kinolux &dm = depart.ouvrir(reponse);
        // A missing file with a backup is a question. Oui loads the backup's 40 cards and Non
        // starts empty. Neither answer makes the catalogue read-only, since nothing damaged was
        // read.
        ASSERT_EQ(depart.dialogues.nombre(u"question"_s), 1);
        EXPECT_TRUE(depart.dialogues.appels[0].texte.contains(u"n'existe pas"_s));
        EXPECT_EQ(dm.fichesFilms().size(), reponse == Reponse::Oui ? 40u : 0u);
        EXPECT_FALSE(dm.lectureSeule());
    }
    // Without a backup nothing is asked: a first start.
    Depart neuf;
    neuf.ouvrir(std::nullopt);
    EXPECT_TRUE(neuf.dialogues.appels.isEmpty());
}

TEST(CatalogueAbime, LeMessageDitLaLigneEtLaFauteEnFrancais)
{
    struct Cas
    {
        QByteArray contenu;
        QString attendu;
    };
    const Cas cas[] = {
        {"<Kinolux_BaseFilms>\n<racine>\n<listeFichesFilms>\n<ficheFilm></listeFichesFilms>",
         u"entier.\nLigne 4 : balise fermante qui ne ferme pas la balise ouverte (Start-end "
         "tags mismatch)."_s},
        {"<Kinolux_BaseFilms/>", u"la liste des fiches manque (List index out of bounds (0))"_s},
        {baseAvec("<ficheFilm/>\n<ficheFilm><genres><occurence><b/></occurence></genres>"
                  "</ficheFilm>"),
         u"Ligne 4 : une entrée de liste contient autre chose qu'un texte (Element does not "
         "contain a single text node)."_s},
        // Read whole, but with bytes that are not UTF-8: said with their line.
        {baseAvec("<ficheFilm/>\n<ficheFilm><titreFrancais>\xE9t\xE9</titreFrancais></ficheFilm>"),
         u"à la ligne 4 des caractères qui ne sont pas de l'UTF-8"_s},
    };
    for (const Cas &c : cas) {
        Depart depart;
        depart.repertoire.ecrire(u"baseFilm.bdf"_s, c.contenu);
        // A damaged file without backups only gets a message, so no answer is needed. Exactly one
        // box is expected per case.
        depart.ouvrir(std::nullopt);
        ASSERT_EQ(depart.dialogues.appels.size(), 1) << c.contenu.toStdString();
        EXPECT_TRUE(depart.dialogues.appels[0].texte.contains(c.attendu))
            << depart.dialogues.appels[0].texte.toStdString();
    }
}

TEST(RaisonsFrancaises, LesMessagesDuSystemeSontDitsEnFrancais)
{
    // strerror depends on the locale, so the expected text is built from it rather than written
    // out.
    const QString plein = QString::fromLocal8Bit(std::strerror(ENOSPC));
    const QString francais = u"le disque est plein ("_s + plein + u')';
    struct Cas
    {
        QString texte;
        QString attendu;
    };
    const Cas cas[] = {
        {u"Impossible d'enregistrer « a » : "_s + plein,
         u"Impossible d'enregistrer « a » : "_s + francais},
        // Already said in French: not twice.
        {u"x : "_s + francais, u"x : "_s + francais},
        {u"List index out of bounds (0)"_s, u"List index out of bounds (0)"_s},
    };
    // traduire prefixes a known system text with French and keeps the original in parentheses. It
    // leaves a text already in that form, or an unknown one, as it is.
    for (const Cas &c : cas)
        EXPECT_EQ(RaisonsFrancaises::traduire(c.texte), c.attendu);
    EXPECT_EQ(RaisonsFrancaises::systeme(EROFS), u"le disque est en lecture seule ("_s +
                                                     QString::fromLocal8Bit(std::strerror(EROFS)) +
                                                     u')');
}
