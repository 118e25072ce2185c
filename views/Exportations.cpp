/*
 * Runs the catalogue's exports and imports (CSV, HTML, PDF, printing, NFO files and cards taken
 * from other catalogue formats) from a menu of named actions. Each export first asks the window
 * for a Portee (the keys of the cards and the columns to write), copies those cards into a Copie,
 * and then hands only that copy to a long task run through executerTache. Imports read the file
 * inside such a task, list what will be added and what was skipped, ask for confirmation, and then
 * give the new cards to the catalogue. m_dernierFichier is shared by all the dialogs, so each one
 * opens in the folder of the last file chosen.
 */
#include "views/Exportations.h"

#include "catalogue/Commande.h"
#include "catalogue/Dialogues.h"
#include "catalogue/Erreur.h"
#include "catalogue/ModeleCatalogue.h"
#include "catalogue/Tdm_Kinolux.h"
#include "echanges/AnalyseDossier.h"
#include "echanges/AutresCatalogues.h"
#include "echanges/CatalogueHtml.h"
#include "echanges/Csv.h"
#include "echanges/FichierEntier.h"
#include "echanges/Nfo.h"
#include "views/ActionsMenu.h"
#include "views/TacheLongue.h"
#include "views/Vignettes.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Dialog title shared by every completion message sent through termine.
const QString k_titre = u"Exportation"_s;
// How many lines extrait keeps before it sums up the rest in one closing line.
constexpr int k_lignesMontrees = 15;

// Counts are shown grouped by thousands in the French way, whatever the system locale is.
QString nombre(qsizetype n)
{
    return QLocale(QLocale::French).toString(qint64(n));
}

// A list of lines cut after the first few, with how many were left out.
QString extrait(const QStringList &lignes)
{
    // For example, 20 lines give the first 15 followed by "… et 5 autres", which is 16 lines in
    // all; 15 lines or fewer come back unchanged.
    QStringList montrees = lignes.mid(0, k_lignesMontrees);
    if (lignes.size() > k_lignesMontrees)
        montrees.append(u"… et %1 autres"_s.arg(nombre(lignes.size() - k_lignesMontrees)));
    return montrees.join(u'\n');
}

} // namespace

// The window is the QObject parent, so this object is deleted with it. portee is called at the
// start of each export to learn which cards and columns to use, and suivreCatalogue, if set, is
// called after an import so that the views show the new cards.
Exportations::Exportations(Tdm_Kinolux &dm, Dialogues &dialogues, QWidget *fenetre,
                           std::function<Portee()> portee, std::function<void()> suivreCatalogue)
    : QObject(fenetre)
    , m_dm(dm)
    , m_dialogues(dialogues)
    , m_fenetre(fenetre)
    , m_portee(std::move(portee))
    , m_suivreCatalogue(std::move(suivreCatalogue))
{
}

// Builds the scope of a full export. It takes the keys of every card in the model's title order
// and every field from 0 up to ChampsFiche::NombreChamps - 1, in field order.
Exportations::Portee Exportations::toutLeCatalogue(const Tdm_Kinolux &dm)
{
    Portee portee;
    const std::vector<int> &lignes = dm.modele().lignesParTitre();
    portee.cles.reserve(lignes.size());
    for (const int ligne : lignes)
        portee.cles.push_back(dm.cle(size_t(ligne)));
    for (int c = 0; c < ChampsFiche::NombreChamps; ++c)
        portee.colonnes.push_back(static_cast<ChampsFiche::Champ>(c));
    return portee;
}

// Creates one action per entry in this table. remplirMenu relies on their object names to place
// its separators.
QList<QAction *> Exportations::creerActions(QObject *conteneur)
{
    using E = Exportations;
    return creerActionsMenu<E>(
        *this, m_dialogues, conteneur,
        {
            {u"exporterCsv"_s, u"Exporter en CSV…"_s, &E::exporterCsvExecute},
            {u"importerCsv"_s, u"Importer un CSV…"_s, &E::importerCsvExecute},
            {u"importerAutreCatalogue"_s, u"Importer d'un autre catalogue…"_s,
             &E::importerAutreCatalogueExecute},
            {u"exporterHtml"_s, u"Catalogue HTML…"_s, &E::exporterHtmlExecute},
            {u"exporterPdfListe"_s, u"PDF : liste…"_s, &E::exporterPdfListeExecute},
            {u"exporterPdfFiches"_s, u"PDF : fiches…"_s, &E::exporterPdfFichesExecute},
            {u"imprimerListe"_s, u"Imprimer la liste…"_s, &E::imprimerListeExecute},
            {u"imprimerFiches"_s, u"Imprimer les fiches…"_s, &E::imprimerFichesExecute},
            {u"exporterNfo"_s, u"Fichiers NFO pour les médiacentres…"_s, &E::exporterNfoExecute},
        });
}

// A separator goes before the HTML, the print and the NFO entries. With the actions in
// creerActions' order, the menu shows groups of 3, 3, 2 and 1 entries.
void Exportations::remplirMenu(QMenu &menu, const QList<QAction *> &actions) const
{
    for (QAction *action : actions) {
        const QString nom = action->objectName();
        if (nom == u"exporterHtml"_s || nom == u"imprimerListe"_s || nom == u"exporterNfo"_s)
            menu.addSeparator();
        menu.addAction(action);
    }
}

// Sorts the given keys into the model's title order. Each key must resolve through indexDe to a
// model row that lies inside lignesParTitre.
std::vector<CleFiche> Exportations::parTitre(std::vector<CleFiche> cles) const
{
    const std::vector<int> &lignes = m_dm.modele().lignesParTitre();
    // rang is the reverse of lignesParTitre, mapping a model row to its place in title order. For
    // example, lignes {2, 0, 1} gives rang[2] = 0, rang[0] = 1 and rang[1] = 2.
    std::vector<int> rang(lignes.size());
    for (size_t i = 0; i < lignes.size(); ++i)
        rang[size_t(lignes[i])] = int(i);
    // Each card's place found once, not at every comparison.
    std::vector<std::pair<int, CleFiche>> places;
    places.reserve(cles.size());
    for (const CleFiche cle : cles)
        places.emplace_back(rang[size_t(m_dm.indexDe(cle))], cle);
    // The pairs are compared by rank first, so equal ranks fall back on comparing the keys
    // themselves.
    std::sort(places.begin(), places.end());
    for (size_t i = 0; i < places.size(); ++i)
        cles[i] = places[i].second;
    return cles;
}

// Keys that no longer resolve to a card are skipped, so fiches can be shorter than cles. When
// avecCouvertures is true, couvertures gets one entry per kept card, at the same index; otherwise
// it stays empty.
Exportations::Copie Exportations::copier(const std::vector<CleFiche> &cles,
                                         bool avecCouvertures) const
{
    Copie copie;
    copie.fiches.reserve(cles.size());
    for (const CleFiche cle : cles) {
        const TFicheFilm *fiche = m_dm.fiche(cle);
        if (!fiche)
            continue;
        copie.fiches.push_back(*fiche);
        if (avecCouvertures)
            copie.couvertures.push_back(m_dm.cheminInterieur(fiche->cheminImage()));
    }
    return copie;
}

// Returns an empty string when the dialog is cancelled. The first dialog opens in the catalogue's
// "exports" folder, which is created if it is missing, and later dialogs open in the folder of the
// last file chosen.
QString Exportations::fichierAEnregistrer(const QString &titre, const QString &filtre,
                                          const QString &nom, const QString &extension)
{
    QString dossier = m_dernierFichier.isEmpty() ? m_dm.chemin(u"exports"_s)
                                                 : QFileInfo(m_dernierFichier).absolutePath();
    QDir().mkpath(dossier);
    QString fichier = m_dialogues.enregistrerFichier(titre, filtre, QDir(dossier).filePath(nom));
    if (fichier.isEmpty())
        return {};
    // The extension is added only when it is missing, and the check ignores case. For example,
    // "liste" becomes "liste.csv" while "liste.CSV" stays as it is. An empty extension, as the
    // HTML folder uses, leaves the name untouched.
    if (!extension.isEmpty() && !fichier.endsWith(extension, Qt::CaseInsensitive))
        fichier += extension;
    // Remembered only after a successful choice; the import dialogs also start from this path.
    m_dernierFichier = fichier;
    return fichier;
}

void Exportations::termine(const QString &texte)
{
    m_dialogues.message(k_titre, texte);
}

void Exportations::exporterCsvExecute()
{
    // The scope is read before the dialog, so it reflects the state at the moment the command was
    // run.
    const Portee portee = m_portee();
    const QString fichier = fichierAEnregistrer(u"Exporter en CSV"_s, u"Fichiers CSV|*.csv"_s,
                                                u"catalogue.csv"_s, u".csv"_s);
    if (fichier.isEmpty())
        return;
    // The task works on this copy and never on the catalogue's own cards. The completion count is
    // the number of cards actually copied.
    const Copie copie = copier(portee.cles, false);
    const bool fini = executerTache(m_fenetre, u"Exportation en CSV…"_s, [&](Progression &p) {
        FichierEntier::ecrire(fichier, Csv::ecrire(copie.fiches, portee.colonnes, &p));
    });
    // The message appears only when executerTache returns true.
    if (fini)
        termine(u"%1 films exportés dans %2."_s.arg(nombre(qsizetype(copie.fiches.size())),
                                                    QDir::toNativeSeparators(fichier)));
}

void Exportations::importerCsvExecute()
{
    // The file dialog starts from the last file used, or else from the "exports" folder.
    const QString fichier = m_dialogues.ouvrirFichier(
        u"Importer un CSV"_s, u"Fichiers CSV|*.csv;*.txt|Tous les fichiers|*"_s,
        m_dernierFichier.isEmpty() ? m_dm.chemin(u"exports"_s) : m_dernierFichier);
    if (fichier.isEmpty())
        return;
    const QString nom = QFileInfo(fichier).fileName();
    QFile entree(fichier);
    // Both checks throw Erreur before anything is read, which leaves the catalogue unchanged.
    if (!entree.open(QIODevice::ReadOnly))
        throw Erreur(u"Impossible de lire le fichier %1 : %2"_s.arg(
            QDir::toNativeSeparators(fichier), entree.errorString()));
    if (entree.size() > Csv::k_tailleMaximale)
        throw Erreur(u"Le fichier %1 dépasse 256 Mo."_s.arg(nom));
    const QByteArray octets = entree.readAll();
    // Ids of the cards already in the catalogue, gathered on this side so that the reading task
    // only ever queries this set.
    QSet<QString> presents;
    presents.reserve(qsizetype(m_dm.fichesFilms().size()));
    for (const auto &fiche : m_dm.fichesFilms())
        presents.insert(fiche->idFilm());

    Csv::Import import;
    const auto present = [&presents](const QString &id) {
        return presents.contains(id);
    };
    const auto lire = [&](Progression &p) {
        import = Csv::fiches(Csv::lire(octets, nom), nom, present, &p);
    };
    if (!executerTache(m_fenetre, u"Lecture de %1…"_s.arg(nom), lire))
        return;
    QStringList notes;
    if (!import.dejaPresents.isEmpty())
        notes.append(u"%1 identifiant(s) déjà dans le catalogue, ignoré(s)."_s.arg(
            nombre(import.dejaPresents.size())));
    if (!import.colonnesIgnorees.isEmpty())
        notes.append(u"Colonnes ignorées : %1."_s.arg(import.colonnesIgnorees.join(u", "_s)));
    // A refusal, or an import with no cards, leaves the catalogue as it was.
    if (!confirmerImport(u"Importer un CSV"_s, nom, import.fiches, notes))
        return;
    // adopterFiches takes ownership of the new cards.
    m_dm.adopterFiches(std::move(import.fiches));
    if (m_suivreCatalogue)
        m_suivreCatalogue();
}

// notes is taken by value, so prepending to it does not change the caller's list. With no cards to
// add, it shows the notes in a plain message and returns false without asking.
bool Exportations::confirmerImport(const QString &titre, const QString &nom,
                                   const Catalogue &fiches, QStringList notes)
{
    if (fiches.empty()) {
        notes.prepend(u"Aucune fiche à ajouter depuis %1."_s.arg(nom));
        m_dialogues.message(titre, notes.join(u'\n'));
        return false;
    }
    QStringList titres;
    for (const auto &fiche : fiches) {
        // A year of "-" is left out of the title line; any other year is added in parentheses.
        const QString annee = fiche->annee() == u"-"_s ? QString() : u" (%1)"_s.arg(fiche->annee());
        titres.append(u"• "_s + fiche->titreFrancais() + annee);
    }
    // The notes are followed by a blank line only when there are some, so the question sits right
    // after the list of titles when there are no notes.
    const QString texte =
        u"%1 fiche(s) à ajouter depuis %2 :\n%3\n\n%4%5Ajouter ces fiches ?"_s.arg(
            nombre(qsizetype(fiches.size())), nom, extrait(titres), notes.join(u'\n'),
            notes.isEmpty() ? QString() : u"\n\n"_s);
    return m_dialogues.question(titre, texte, false) == Dialogues::Reponse::Oui;
}

namespace {

// Each skipped entry becomes "• entry : reason", cut by extrait to at most 15 lines plus a summary
// line.
QString lignesEcarts(const QList<AutresCatalogues::Ecart> &ecarts)
{
    QStringList lignes;
    for (const auto &ecart : ecarts)
        lignes.append(u"• %1 : %2"_s.arg(ecart.entree, ecart.raison));
    return extrait(lignes);
}

} // namespace

void Exportations::importerAutreCatalogueExecute()
{
    const QString titre = u"Importer d'un autre catalogue"_s;
    // Unlike the CSV import, an empty m_dernierFichier is passed on as it is, with no fallback
    // folder.
    const QString fichier = m_dialogues.ouvrirFichier(
        titre,
        u"Catalogues (Tellico, GCstar, Ant Movie Catalog, Kodi)|*.tc;*.gcs;*.xml|"
        "Tous les fichiers|*"_s,
        m_dernierFichier);
    if (fichier.isEmpty())
        return;
    const QString nom = QFileInfo(fichier).fileName();
    // The file is read off the GUI thread, against a copy of the catalogue's cards.
    QHash<QString, TFicheFilm> presentes;
    presentes.reserve(qsizetype(m_dm.fichesFilms().size()));
    // The cards are copied by value into the hash, so the pointers that trouver returns point into
    // presentes. Those pointers stay valid as long as presentes exists, which covers the whole
    // reading task.
    for (const auto &fiche : m_dm.fichesFilms())
        presentes.insert(fiche->idFilm(), *fiche);
    const AutresCatalogues::TrouverFiche trouver =
        [&presentes](const QString &id) -> const TFicheFilm * {
        const auto trouvee = presentes.constFind(id);
        return trouvee == presentes.cend() ? nullptr : &*trouvee;
    };
    AutresCatalogues::Import import;
    const auto lire = [&](Progression &p) {
        import = AutresCatalogues::importer(
            fichier, trouver, &p, AutresCatalogues::limitesCouvertures(m_dm.repertoire()));
    };
    if (!executerTache(m_fenetre, u"Lecture de %1…"_s.arg(nom), lire))
        return;

    // The format line always comes first. The ignored ids are cut by extrait and then joined on a
    // single line with commas.
    QStringList notes{u"Format : %1."_s.arg(AutresCatalogues::nomFormat(import.format))};
    if (!import.dejaPresents.isEmpty())
        notes.append(u"Déjà dans le catalogue, ignoré(s) : %1."_s.arg(
            extrait(import.dejaPresents).replace(u'\n', u", "_s)));
    if (!import.repetes.isEmpty())
        notes.append(u"Répété(s) dans le fichier, ignoré(s) : %1."_s.arg(
            extrait(import.repetes).replace(u'\n', u", "_s)));
    if (!import.illisibles.isEmpty())
        notes.append(u"Non lu(s) :\n"_s + lignesEcarts(import.illisibles));
    if (!import.remarques.isEmpty())
        notes.append(u"Remarques :\n"_s + lignesEcarts(import.remarques));
    if (!confirmerImport(titre, nom, import.fiches, notes))
        return;

    // The covers written and the cards added are one step: undone together.
    Tdm_Kinolux::Etape etape(m_dm, u"l'importation de « %1 »"_s.arg(nom));
    // import.couvertures is indexed in step with import.fiches, so it must hold at least as many
    // entries.
    for (size_t i = 0; i < import.fiches.size(); ++i) {
        if (import.couvertures[i].source != AutresCatalogues::Couverture::Source::Aucune)
            m_dm.conserverCouverture(import.fiches[i]->cheminImage());
    }
    AutresCatalogues::CopieCouvertures copie;
    const auto copier = [&](Progression &p) {
        copie = AutresCatalogues::copierCouvertures(import, m_dm.repertoire(), &p);
    };
    // The covers are copied before adopterFiches, while import is still whole.
    executerTache(m_fenetre, u"Copie des couvertures…"_s, copier);
    // The count is taken before the move, because import.fiches must not be relied on after it has
    // been moved from.
    const auto ajoutees = qsizetype(import.fiches.size());
    m_dm.adopterFiches(std::move(import.fiches));
    if (m_suivreCatalogue)
        m_suivreCatalogue();
    // Only failed cover copies produce a message; a fully successful import ends silently.
    if (!copie.echecs.isEmpty())
        m_dialogues.message(titre, u"%1 fiche(s) ajoutée(s) ; couvertures non copiées :\n%2"_s.arg(
                                       nombre(ajoutees), lignesEcarts(copie.echecs)));
}

void Exportations::exporterHtmlExecute()
{
    const Portee portee = m_portee();
    // The save dialog is used to name a folder: no extension is added, and the default name is
    // "catalogue-html".
    const QString dossier = fichierAEnregistrer(u"Exporter un catalogue HTML"_s, u"Dossier|*"_s,
                                                u"catalogue-html"_s, QString());
    if (dossier.isEmpty())
        return;
    // Throws before anything is written when the chosen path exists but is not a folder that
    // CatalogueHtml can replace.
    if (!CatalogueHtml::remplacable(dossier))
        throw Erreur(u"%1 existe déjà et n'est pas un catalogue HTML : choisissez un autre "
                     "nom."_s.arg(QDir::toNativeSeparators(dossier)));
    // Unlike the CSV and PDF exports, the cards go through parTitre and are written in title
    // order, with their covers.
    const Copie copie = copier(parTitre(portee.cles), true);
    const CatalogueHtml::Entree entree{&copie.fiches, &copie.couvertures,
                                       &Vignettes::vignetteBureau};
    const bool fini = executerTache(m_fenetre, u"Catalogue HTML…"_s, [&](Progression &p) {
        CatalogueHtml::exporter(entree, dossier, p);
    });
    if (fini)
        termine(u"Catalogue de %1 films écrit dans %2 (ouvrir index.html)."_s.arg(
            nombre(qsizetype(copie.fiches.size())), QDir::toNativeSeparators(dossier)));
}

void Exportations::exporterPdf(Impression::Mise mise)
{
    const Portee portee = m_portee();
    // The default file name follows the layout: "catalogue.pdf" for the list and "fiches.pdf" for
    // the cards.
    const QString fichier = fichierAEnregistrer(
        u"Exporter en PDF"_s, u"Fichiers PDF|*.pdf"_s,
        mise == Impression::Mise::Liste ? u"catalogue.pdf"_s : u"fiches.pdf"_s, u".pdf"_s);
    if (fichier.isEmpty())
        return;
    // Covers are copied only for the card layout, since the list layout gets an empty cover list.
    const Copie copie = copier(portee.cles, mise == Impression::Mise::Fiches);
    const Impression::Entree entree{mise, &copie.fiches, &copie.couvertures};
    const bool fini = executerTache(m_fenetre, u"Exportation en PDF…"_s, [&](Progression &p) {
        Impression::exporterPdf(entree, fichier, p);
    });
    if (fini)
        termine(u"%1 films exportés dans %2."_s.arg(nombre(qsizetype(copie.fiches.size())),
                                                    QDir::toNativeSeparators(fichier)));
}

void Exportations::imprimer(Impression::Mise mise)
{
    const Portee portee = m_portee();
    // The printer and its dialog live on the stack for the whole call, and the printing task uses
    // imprimante directly.
    QPrinter imprimante(QPrinter::HighResolution);
    imprimante.setDocName(u"Catalogue Kinolux"_s);
    QPrintDialog dialogue(&imprimante, m_fenetre);
    dialogue.setObjectName(u"dialogueImpression"_s);
    // Cancelling the print dialog returns before any card is copied.
    if (dialogue.exec() != QDialog::Accepted)
        return;
    const Copie copie = copier(portee.cles, mise == Impression::Mise::Fiches);
    const Impression::Entree entree{mise, &copie.fiches, &copie.couvertures};
    executerTache(m_fenetre, u"Impression…"_s,
                  [&](Progression &p) { Impression::imprimer(entree, imprimante, p); });
}

void Exportations::exporterPdfListeExecute()
{
    exporterPdf(Impression::Mise::Liste);
}

void Exportations::exporterPdfFichesExecute()
{
    exporterPdf(Impression::Mise::Fiches);
}

void Exportations::imprimerListeExecute()
{
    imprimer(Impression::Mise::Liste);
}

void Exportations::imprimerFichesExecute()
{
    imprimer(Impression::Mise::Fiches);
}

void Exportations::exporterNfoExecute()
{
    const Portee portee = m_portee();
    // videos is built in step with copie.fiches: entry i is the video path for card i.
    const Copie copie = copier(portee.cles, false);
    std::vector<QString> videos;
    videos.reserve(copie.fiches.size());
    for (const TFicheFilm &fiche : copie.fiches) {
        videos.push_back(AnalyseDossier::cheminVideo(fiche.cheminFichier(), m_dm.repertoire()));
    }
    int existants = 0;
    // The count of existing .nfo files is gathered in a task before any question is asked.
    if (!executerTache(m_fenetre, u"Recherche des fichiers .nfo…"_s,
                       [&](Progression &) { existants = Nfo::existants(videos); }))
        return;
    bool remplacer = false;
    // The question comes up only when some files already exist. Annuler stops everything, Oui
    // replaces them, and any other answer writes the new files while keeping the ones already
    // there. With no existing files, remplacer stays false.
    if (existants > 0) {
        const auto reponse = m_dialogues.question(
            u"Fichiers NFO"_s,
            u"%1 fichier(s) .nfo existe(nt) déjà à côté des vidéos. Les remplacer ?"_s.arg(
                nombre(existants)),
            true);
        if (reponse == Dialogues::Reponse::Annuler)
            return;
        remplacer = reponse == Dialogues::Reponse::Oui;
    }
    Nfo::Bilan bilan;
    executerTache(m_fenetre, u"Écriture des fichiers .nfo…"_s,
                  [&](Progression &p) { bilan = Nfo::ecrire(copie.fiches, videos, remplacer, p); });
    QStringList omis;
    for (const Nfo::Omission &omission : bilan.omis)
        omis.append(u"• %1 : %2"_s.arg(omission.titre, omission.raison));
    QString texte = u"%1 fichier(s) .nfo écrit(s)"_s.arg(nombre(bilan.ecrits.size()));
    // bilan.arrete adds "avant l'arrêt" to the message, so the count given is of the files written
    // before the stop.
    if (bilan.arrete)
        texte += u" avant l'arrêt"_s;
    // The list of skipped films is also cut by extrait, to 15 lines plus a summary line.
    texte += omis.isEmpty() ? u"."_s
                            : u", %1 film(s) omis :\n%2"_s.arg(nombre(omis.size()), extrait(omis));
    termine(texte);
}
