// The data module's changes as steps of the undo history and records of the journal, the covers
// they set aside, and the recovery of a journal left by a run that did not save.
#include "catalogue/Dialogues.h"
#include "catalogue/Erreur.h"
#include "catalogue/Tdm_Kinolux.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>
#include <variant>

using namespace Qt::StringLiterals;

namespace {

const QString k_journal = u"baseFilm.journal"_s;
const QString k_base = u"baseFilm.bdf"_s;

QString natif(const QString &chemin)
{
    return QDir::toNativeSeparators(chemin);
}
// Steps kept in the history; an older one goes, its covers with the next save.
constexpr int k_etapesGardees = 100;
// A step of more changes than this is announced to the views as a new catalogue.
constexpr size_t k_annoncesUneAUne = 32;

// Moves a file to the desktop's trash. Qt cannot make the trash when the user's data folder
// does not exist yet, and then puts the file in a "files" folder of the working directory: the
// folder is made first, and such a move is taken back.
bool versLaCorbeilleDuBureau(const QString &fichier, QString *dans = nullptr)
{
    // The trash needs this folder to exist, and mkpath does nothing when it is already there.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QString place;
    if (!QFile::moveToTrash(fichier, &place))
        return false;
    // A relative place means Qt used the working directory's trash instead of the desktop's.
    if (QFileInfo(place).isAbsolute()) {
        if (dans)
            *dans = place;
        return true;
    }
    // The file goes back where it was and the info record written next to the fallback trash is
    // removed, so on false the file is where the caller left it.
    QFile::rename(place, fichier);
    QFile::remove(u"info/"_s + QFileInfo(place).fileName() + u".trashinfo"_s);
    return false;
}

} // namespace

// One undo step: a list of Annulation, each an Operation to apply or a shared Couverture to swap.
// Every undo or redo applies the list and keeps what comes back, so the same object alternates
// between undoing and redoing forms.
class Tdm_Kinolux::CommandeAnnulation final : public QUndoCommand
{
public:
    CommandeAnnulation(Tdm_Kinolux &dm, const QString &texte, std::vector<Annulation> annulations)
        : QUndoCommand(texte)
        , m_dm(dm)
        , m_annulations(std::move(annulations))
    {
    }

    void undo() override { inverser(); }
    // Pushed once its changes are made: the first redo has nothing to do.
    void redo() override
    {
        // m_faite starts true, so the call that QUndoStack::push makes at once is skipped.
        if (m_faite) {
            m_faite = false;
            return;
        }
        inverser();
    }

private:
    // Applies what undoes the step, last change first; what that gives undoes it in turn.
    void inverser()
    {
        Tdm_Kinolux &dm = m_dm;
        // With, say, 40 changes the views get one reset around them all instead of 40 separate
        // updates.
        const bool enBloc = m_annulations.size() > k_annoncesUneAUne;
        const bool sansHistorique = dm.m_sansHistorique;
        // With the flag set, appliquer and noterCouverture record nothing into the open step; the
        // inverses are collected here instead. The old value is put back afterwards, so nested use
        // keeps the caller's setting.
        dm.m_sansHistorique = true;
        {
            // The step makes these changes one journal record. Because the flag is set,
            // fermerEtape pushes no new command while this one runs.
            Etape etape(dm);
            if (enBloc)
                emit dm.catalogueAReinitialiser();
            std::vector<Annulation> inverses;
            inverses.reserve(m_annulations.size());
            try {
                // Example: recorded [a1, a2] are applied as a2 then a1, giving [inv(a2), inv(a1)].
                // The next call walks that list backwards and applies inv(a1) then inv(a2), which
                // is the original order.
                for (auto a = m_annulations.rbegin(); a != m_annulations.rend(); ++a) {
                    if (auto *operation = std::get_if<Operation>(&*a)) {
                        // The operation is moved into appliquer, which hands back its inverse.
                        inverses.push_back(dm.appliquer(std::move(*operation)));
                    } else {
                        auto &couverture = std::get<std::shared_ptr<Couverture>>(*a);
                        // The swap turns the cover's held file around in place, so the same object
                        // is its own inverse.
                        dm.echangerCouverture(*couverture);
                        inverses.push_back(couverture);
                    }
                }
            } catch (const Erreur &) {
                // The catalogue is no longer the one the step was made on: the history cannot
                // go on (it is emptied once this command is done).
                inverses.clear();
                // The stack is used as the context object, so the queued call is dropped if the
                // stack is destroyed before it runs.
                QMetaObject::invokeMethod(
                    dm.m_pileAnnulation.get(),
                    [pile = dm.m_pileAnnulation.get()] { pile->clear(); }, Qt::QueuedConnection);
            }
            m_annulations = std::move(inverses);
            if (enBloc)
                emit dm.catalogueReinitialise();
        }
        dm.m_sansHistorique = sansHistorique;
        // Sent after the step is closed and journaled, and after the flag is restored.
        emit dm.annulationAppliquee();
    }

    // The module holds the stack that owns this command through m_pileAnnulation.
    Tdm_Kinolux &m_dm;
    std::vector<Annulation> m_annulations;
    bool m_faite = true;
};

// Steps nest. Only the outermost Etape creates and finally closes the pending step, and inner ones
// join it.
Tdm_Kinolux::Etape::Etape(Tdm_Kinolux &dm, const QString &libelle)
    : m_dm(dm)
{
    m_dm.ouvrirEtape(libelle);
}

Tdm_Kinolux::Etape::~Etape()
{
    m_dm.fermerEtape();
}

// Created on first use. Past 100 commands QUndoStack deletes the oldest ones, which releases their
// covers and lets the weak entries in m_couvertures expire.
QUndoStack &Tdm_Kinolux::pileAnnulation()
{
    if (!m_pileAnnulation) {
        m_pileAnnulation = std::make_unique<QUndoStack>();
        m_pileAnnulation->setUndoLimit(k_etapesGardees);
    }
    return *m_pileAnnulation;
}

void Tdm_Kinolux::ouvrirEtape(const QString &libelle)
{
    // Depth 0 to 1 starts a fresh pending step; deeper calls reuse it.
    if (m_profondeurEtape++ == 0)
        m_etape = std::make_unique<EtapeEnCours>();
    // The first non-empty label wins. An outer "la reprise du journal" stays when inner appliquer
    // calls pass none, and an unlabeled outer step takes an inner label.
    if (m_etape->libelle.isEmpty())
        m_etape->libelle = libelle;
}

void Tdm_Kinolux::fermerEtape()
{
    if (--m_profondeurEtape > 0)
        return;
    // m_etape is null from here on, so enregistrerEtapeEnCours and noterCouverture see no open
    // step.
    const std::unique_ptr<EtapeEnCours> etape = std::move(m_etape);
    // The journal is written even when no history is kept, so undo, redo and replays are journaled
    // too.
    ecrireJournalEtape(*etape);
    if (m_sansHistorique || etape->annulations.empty())
        return;
    QString texte = etape->libelle;
    // With one description, that text is used; with 3 descriptions the label becomes "3
    // modifications". A step holding only covers has no descriptions and becomes "0
    // modifications".
    if (texte.isEmpty()) {
        texte = etape->descriptions.size() == 1
                    ? etape->descriptions.front()
                    : u"%1 modifications"_s.arg(etape->descriptions.size());
    }
    pileAnnulation().push(new CommandeAnnulation(*this, texte, std::move(etape->annulations)));
}

void Tdm_Kinolux::ecrireJournalEtape(EtapeEnCours &etape)
{
    // Nothing is written while the journal is broken (EnPanne) or in any state other than the two
    // listed.
    if (etape.journal.empty() ||
        (m_etatJournal != EtatJournal::AExaminer && m_etatJournal != EtatJournal::Actif))
        return;
    // Written once: the changes of a record do not come again in the next one.
    const std::vector<Journal::Changement> changements = std::move(etape.journal);
    // A moved-from vector is only valid, not known to be empty; this makes sure a later call finds
    // nothing left.
    etape.journal.clear();
    try {
        // Opens the journal at the first record written since it was last closed.
        demarrerJournal();
        m_journal.ajouter(changements);
    } catch (const Erreur &e) {
        // The records written so far stay a whole beginning of the session; nothing more is
        // written until the next save, which starts a journal again.
        m_journal.fermer();
        // The state check at the top now skips every later record.
        m_etatJournal = EtatJournal::EnPanne;
        if (m_dialogues)
            m_dialogues->erreur(e.texte() + u"\nEnregistrez le catalogue pour ne pas perdre "
                                            "cette modification en cas d'arrêt."_s);
    }
}

// Writes the open step's pending records without closing the step. They are moved out, so the
// close writes only what comes after.
void Tdm_Kinolux::enregistrerEtapeEnCours()
{
    if (m_etape)
        ecrireJournalEtape(*m_etape);
}

// Makes one change to the cards, queues its journal copy and, unless history is off, its inverse
// in the open step. The inverse is also returned for CommandeAnnulation. Each branch checks its
// bounds before touching anything, so a throw leaves the catalogue as it was.
Tdm_Kinolux::Operation Tdm_Kinolux::appliquer(Operation operation)
{
    using Genre = Journal::Changement::Genre;
    Journal::Changement &changement = operation.changement;
    const auto taille = qint64(m_fichesFilms.size());
    const qint64 index = changement.index;
    const auto horsLimites = [index] {
        return Erreur(u"List index out of bounds (%1)"_s.arg(index));
    };
    // Guarantees that m_etape exists for the pushes at the end, and makes a lone call its own
    // step.
    Etape etape(*this);
    Journal::Changement pourJournal;
    pourJournal.genre = changement.genre;
    pourJournal.index = index;
    Operation inverse;
    QString description;

    switch (changement.genre) {
    case Genre::Inserer: {
        const auto nombre = qsizetype(changement.fiches.size());
        // Without keys, cards may only be appended. With keys (an undone removal), there must be
        // one key per card so they return to their old place.
        if (index < 0 || index > taille || (operation.cles.empty() && index != taille) ||
            (!operation.cles.empty() && qsizetype(operation.cles.size()) != nombre))
            throw horsLimites();
        if (operation.cles.empty()) {
            for (qsizetype i = 0; i < nombre; ++i)
                operation.cles.push_back(m_prochaineCle++);
        }
        // The journal copy is taken before the cards are moved into new objects just below.
        pourJournal.fiches = changement.fiches;
        description = nombre == 1 ? u"l'ajout de « %1 »"_s.arg(changement.fiches[0].idFilm())
                                  : u"l'ajout de %1 fiches"_s.arg(nombre);
        if (nombre != 1)
            emit catalogueAReinitialiser();
        Catalogue nouvelles = std::move(operation.objets);
        // Ready-made objects are used only when their count matches; otherwise they are built by
        // moving the cards out.
        if (nouvelles.size() != size_t(nombre)) {
            nouvelles.clear();
            nouvelles.reserve(size_t(nombre));
            for (TFicheFilm &fiche : changement.fiches)
                nouvelles.push_back(std::make_unique<TFicheFilm>(std::move(fiche)));
        }
        m_fichesFilms.insert(m_fichesFilms.begin() + index,
                             std::make_move_iterator(nouvelles.begin()),
                             std::make_move_iterator(nouvelles.end()));
        m_cles.insert(m_cles.begin() + index, operation.cles.begin(), operation.cles.end());
        if (nombre == 1)
            emit ficheAjoutee(operation.cles.front());
        else
            emit catalogueReinitialise();
        // Example: inserting 3 cards at 5 is undone by removing 3 at 5.
        inverse.changement = {Genre::Retirer, index, nombre, {}};
        break;
    }
    case Genre::Retirer: {
        const qint64 nombre = changement.nombre;
        // The last card removed is index+nombre-1, which must be below taille.
        if (index < 0 || nombre < 0 || index + nombre > taille)
            throw horsLimites();
        pourJournal.nombre = nombre;
        inverse.changement = {Genre::Inserer, index, 0, {}};
        inverse.changement.fiches.reserve(size_t(nombre));
        const auto debut = m_fichesFilms.begin() + index;
        pourJournal.identifiants.reserve(nombre);
        for (auto f = debut; f != debut + nombre; ++f) {
            // Identifiers are read before the card's content is moved into the inverse.
            pourJournal.identifiants.append((*f)->idFilm());
            // The card objects stay in the list, emptied, until the erase below.
            inverse.changement.fiches.push_back(std::move(**f));
        }
        // The keys go with the inverse, so an undo puts the same keys back.
        inverse.cles.assign(m_cles.begin() + index, m_cles.begin() + index + nombre);
        description = nombre == 1
                          ? u"la suppression de « %1 »"_s.arg(inverse.changement.fiches[0].idFilm())
                          : u"la suppression de %1 fiches"_s.arg(nombre);
        if (nombre == 1) {
            const CleFiche cle = m_cles[size_t(index)];
            // A single removal is announced with its key and index before the erase and again
            // after it; several removals use one reset instead.
            emit ficheASupprimer(cle, qsizetype(index));
            m_fichesFilms.erase(debut);
            m_cles.erase(m_cles.begin() + index);
            emit ficheSupprimee(cle, qsizetype(index));
        } else {
            emit catalogueAReinitialiser();
            m_fichesFilms.erase(debut, debut + nombre);
            m_cles.erase(m_cles.begin() + index, m_cles.begin() + index + nombre);
            emit catalogueReinitialise();
        }
        break;
    }
    case Genre::Remplacer: {
        if (index < 0 || index >= taille || changement.fiches.size() != 1)
            throw horsLimites();
        // Replaced in place: the card object and its key stay, and only the content changes.
        TFicheFilm &fiche = *m_fichesFilms[size_t(index)];
        pourJournal.fiches = changement.fiches;
        // The old identifier goes to the journal before the old content is moved out.
        pourJournal.identifiants = {fiche.idFilm()};
        description = u"la modification de « %1 »"_s.arg(fiche.idFilm());
        inverse.changement = {Genre::Remplacer, index, 0, {}};
        inverse.changement.fiches.push_back(std::move(fiche));
        fiche = std::move(changement.fiches.front());
        emit ficheModifiee(m_cles[size_t(index)]);
        break;
    }
    case Genre::Tout: {
        // Keys are either absent, when fresh ones are made, or one per card when an undo restores
        // the old ones.
        if (!operation.cles.empty() && operation.cles.size() != changement.fiches.size())
            throw horsLimites();
        pourJournal.fiches = changement.fiches;
        description = u"le remplacement du catalogue"_s;
        inverse.changement = {Genre::Tout, 0, 0, {}};
        inverse.changement.fiches.reserve(m_fichesFilms.size());
        for (auto &fiche : m_fichesFilms)
            inverse.changement.fiches.push_back(std::move(*fiche));
        // The old keys leave m_cles for the inverse, which then restores them.
        inverse.cles = std::move(m_cles);
        emit catalogueAReinitialiser();
        m_fichesFilms.clear();
        if (operation.objets.size() == changement.fiches.size()) {
            m_fichesFilms = std::move(operation.objets);
        } else {
            m_fichesFilms.reserve(changement.fiches.size());
            for (TFicheFilm &fiche : changement.fiches)
                m_fichesFilms.push_back(std::make_unique<TFicheFilm>(std::move(fiche)));
        }
        m_cles = std::move(operation.cles);
        // Fills in any missing keys. Example: 5 new cards and no keys give 5 fresh ones.
        while (m_cles.size() < m_fichesFilms.size())
            m_cles.push_back(m_prochaineCle++);
        emit catalogueReinitialise();
        break;
    }
    }

    m_etape->journal.push_back(std::move(pourJournal));
    if (!m_sansHistorique) {
        // The step gets a copy of the inverse without the objects, while the caller gets the
        // original.
        m_etape->annulations.emplace_back(Operation{inverse.changement, inverse.cles, {}});
        m_etape->descriptions.append(description);
    }
    return inverse;
}

QString Tdm_Kinolux::dossierCorbeille() const
{
    return chemin(u"IMAGES_FILMS/.corbeille"_s);
}

// Returns the canonical path of a cover that may be moved, or an empty string.
QString Tdm_Kinolux::couvertureDeplacable(const QString &relatif) const
{
    // A catalogue file from elsewhere must not make the program move other files, nor the
    // placeholder that every missing cover is copied from.
    const QFileInfo image(chemin(relatif));
    // The trailing slash keeps a sibling such as "/x/cat2" from passing as inside "/x/cat".
    const QString racine = QDir(m_repertoire).canonicalPath() + u'/';
    const QString fichier = image.canonicalFilePath();
    // This is empty while the bin does not exist, and the bin test is then skipped.
    const QString corbeille = QFileInfo(dossierCorbeille()).canonicalFilePath();
    if (relatif.isEmpty() || fichier.isEmpty() || !image.isFile() || !fichier.startsWith(racine) ||
        fichier == QFileInfo(chemin(u"IMAGES_FILMS\\SANSIMAGE.jpg"_s)).canonicalFilePath() ||
        (!corbeille.isEmpty() && fichier.startsWith(corbeille + u'/')))
        return {};
    return fichier;
}

QString Tdm_Kinolux::placeCorbeille(const QString &relatif) const
{
    // The cover's place is kept in the name, so that a bin left by a run that stopped can be put
    // back.
    static int numero = 0;
    // The name is a base-36 time in milliseconds, a base-36 counter and the percent-encoded path.
    // Base-36 digits have no '-', so the path starts after the second dash, and the encoding turns
    // '/' into %2F so the name stays one file. The counter keeps names made within one millisecond
    // apart.
    return dossierCorbeille() + u'/' + QString::number(QDateTime::currentMSecsSinceEpoch(), 36) +
           u'-' + QString::number(++numero, 36) + u'-' +
           QString::fromLatin1(QUrl::toPercentEncoding(relatif));
}

void Tdm_Kinolux::echangerCouverture(Couverture &couverture) const
{
    // Swaps the cover's file with the one the Couverture holds. Example: with nothing held and a
    // file at the place, the file goes to the bin and is held. On the next call that file returns,
    // and whatever had taken its place is held instead, or nothing.
    const QString place = QDir(m_repertoire).filePath(couverture.relatif);
    QString miseDeCote;
    if (QFileInfo(place).isFile()) {
        miseDeCote = placeCorbeille(couverture.relatif);
        QDir().mkpath(dossierCorbeille());
        // The file stays where it is when it cannot be moved: nothing is lost.
        if (!QFile::rename(place, miseDeCote))
            return;
    }
    if (!couverture.tenue.isEmpty()) {
        QDir().mkpath(QFileInfo(place).absolutePath());
        QFile::rename(couverture.tenue, place);
    }
    // Holds the file just set aside, or nothing when no file was at the place.
    couverture.tenue = miseDeCote;
}

void Tdm_Kinolux::noterCouverture(std::shared_ptr<Couverture> couverture)
{
    // Expired entries go first, so the list only grows with live covers.
    std::erase_if(m_couvertures, [](const std::weak_ptr<Couverture> &c) { return c.expired(); });
    // Only a weak reference is kept here; the step's command keeps the cover alive. With no step
    // or no history, the entry expires once the caller's pointer goes.
    m_couvertures.push_back(couverture);
    if (!m_sansHistorique && m_etape)
        m_etape->annulations.emplace_back(std::move(couverture));
}

// Moves an existing cover to the bin now, as part of the current step, so that an undo brings it
// back.
void Tdm_Kinolux::mettreCouvertureDeCote(const QString &relatif)
{
    const QString fichier = couvertureDeplacable(relatif);
    if (fichier.isEmpty())
        return;
    Etape etape(*this);
    auto couverture = std::make_shared<Couverture>();
    couverture->relatif = QDir(QDir(m_repertoire).canonicalPath()).relativeFilePath(fichier);
    echangerCouverture(*couverture);
    // A cover that could not be moved is not recorded: there is nothing to bring back.
    if (!couverture->tenue.isEmpty())
        noterCouverture(std::move(couverture));
}

// Called before a cover is written; an undo of the step then restores the previous state of that
// place.
void Tdm_Kinolux::conserverCouverture(const QString &relatif)
{
    auto couverture = std::make_shared<Couverture>();
    const QString racine = QDir(m_repertoire).canonicalPath();
    if (const QString fichier = couvertureDeplacable(relatif); !fichier.isEmpty()) {
        // A copy: the file stays in place until it is written over.
        couverture->relatif = QDir(racine).relativeFilePath(fichier);
        const QString copie = placeCorbeille(couverture->relatif);
        QDir().mkpath(dossierCorbeille());
        // If the copy fails, nothing is recorded and the write goes ahead without undo for the
        // cover.
        if (!QFile::copy(fichier, copie))
            return;
        couverture->tenue = copie;
    } else {
        // No file yet: undoing takes away the one about to be written.
        const QString interieur = cheminInterieur(relatif);
        const QFileInfo place(interieur);
        const QString dossier = QFileInfo(place.absolutePath()).canonicalFilePath();
        // The new file's folder must already exist inside the catalogue folder, and the file
        // itself must not exist yet.
        if (interieur.isEmpty() || place.exists() || dossier.isEmpty() ||
            !(dossier + u'/').startsWith(racine + u'/'))
            return;
        couverture->relatif = QDir(racine).relativeFilePath(dossier + u'/' + place.fileName());
    }
    // The step is opened only after the checks, and a step holding no annulation pushes nothing.
    Etape etape(*this);
    noterCouverture(std::move(couverture));
}

// Records an existing cover without moving it and without a held file. An undo of the step moves
// the file then at that place to the bin, and a redo puts it back.
void Tdm_Kinolux::conserverCouvertureAbsente(const QString &relatif)
{
    const QString fichier = couvertureDeplacable(relatif);
    if (fichier.isEmpty())
        return;
    auto couverture = std::make_shared<Couverture>();
    couverture->relatif = QDir(QDir(m_repertoire).canonicalPath()).relativeFilePath(fichier);
    Etape etape(*this);
    noterCouverture(std::move(couverture));
}

void Tdm_Kinolux::viderCorbeille()
{
    std::erase_if(m_couvertures, [](const std::weak_ptr<Couverture> &c) { return c.expired(); });
    const QString corbeille = dossierCorbeille() + u'/';
    // Covers still held by the history move to the desktop's trash, and the new place is kept, so
    // an undo can still bring them back from there.
    for (const auto &faible : m_couvertures) {
        const auto couverture = faible.lock();
        QString dansLaCorbeille;
        if (couverture && couverture->tenue.startsWith(corbeille) &&
            versLaCorbeilleDuBureau(couverture->tenue, &dansLaCorbeille))
            couverture->tenue = dansLaCorbeille;
    }
    // Covers of steps the history no longer holds.
    QDirIterator restes(dossierCorbeille(), QDir::Files | QDir::Hidden);
    // The files moved out above are gone, so this pass meets only files no live cover holds.
    while (restes.hasNext())
        versLaCorbeilleDuBureau(restes.next());
}

QString Tdm_Kinolux::cheminJournal() const
{
    return chemin(k_journal);
}

// The catalogue file's hash and size as read, tying a journal to that file. It is empty when no
// fingerprint exists or the file is absent.
Journal::Base Tdm_Kinolux::baseDuJournal() const
{
    if (!m_empreinte || !m_empreinte->existe)
        return {};
    return {m_empreinte->hash, m_empreinte->taille};
}

void Tdm_Kinolux::demarrerJournal()
{
    if (m_journal.ouvert())
        return;
    // A journal left by an earlier run, not yet examined, is renamed aside before a new one takes
    // its name.
    if (m_etatJournal == EtatJournal::AExaminer)
        conserverJournal();
    m_etatJournal = EtatJournal::Actif;
    m_journal.commencer(cheminJournal(), baseDuJournal());
}

QString Tdm_Kinolux::conserverJournal() const
{
    const QString fichier = cheminJournal();
    if (!QFileInfo::exists(fichier))
        return {};
    const QString date = QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
    // The first free name is taken: "<journal>.<date>.bak", then "<date>-2.bak" and so on up to
    // 999. Empty is returned when no journal exists or none of these names works.
    for (int n = 1; n < 1000; ++n) {
        const QString copie =
            fichier + u'.' + date + (n > 1 ? u'-' + QString::number(n) : QString()) + u".bak"_s;
        if (!QFileInfo::exists(copie) && QFile::rename(fichier, copie))
            return copie;
    }
    return {};
}

void Tdm_Kinolux::oublierJournal()
{
    m_journal.fermer();
    // A read-only catalogue keeps no journal: the one there is an earlier run's, for later.
    if (lectureSeule())
        return;
    // A journal no one examined is kept aside; otherwise the session's journal is deleted.
    if (m_etatJournal == EtatJournal::AExaminer)
        conserverJournal();
    else
        QFile::remove(cheminJournal());
}

// Runs once per opening, in the AExaminer state, and returns the number of records replayed. Every
// branch ends in the Actif state.
int Tdm_Kinolux::recupererJournal()
{
    if (m_etatJournal != EtatJournal::AExaminer)
        return 0;
    int rejoues = 0;
    const QString fichier = cheminJournal();
    const Journal::Lecture lecture = Journal::lire(fichier);
    const size_t nombre = lecture.enregistrements.size();
    // The journal's places are those of the file it was written on, as it was read then.
    const bool memeBase =
        lecture.base == baseDuJournal() && m_etatBase == EtatBase::Lue && !m_depuisSauvegarde;
    // No journal: nothing to recover.
    if (!QFileInfo::exists(fichier)) {
    } else if (!lecture.valide) {
        const QString conserve = conserverJournal();
        if (m_dialogues)
            m_dialogues->message(
                u"Kinolux - Modifications non enregistrées"_s,
                u"Le journal des modifications « %1 » est illisible : il est conservé sous "
                "« %2 »."_s.arg(natif(fichier), natif(conserve)));
    } else if (nombre == 0) {
        QFile::remove(fichier);
    } else if (!memeBase) {
        // conserverJournal runs before the call, so the journal is already renamed when the user
        // is asked.
        rejoues = rejouerJournalAilleurs(lecture, conserverJournal());
    } else {
        const QString question =
            nombre == 1 ? u"Récupérer la modification non enregistrée ?"_s
                        : u"Récupérer les %1 modifications non enregistrées ?"_s.arg(nombre);
        // Without dialogues, or when the user says no, the journal is kept aside at 568.
        if (m_dialogues && m_dialogues->question(u"Kinolux - Modifications non enregistrées"_s,
                                                 question, false) == Dialogues::Reponse::Oui) {
            // Replayed on the cards as they are; the views are told once, at the end.
            bool entier = true;
            emit catalogueAReinitialiser();
            try {
                for (const auto &enregistrement : lecture.enregistrements) {
                    for (const Journal::Changement &changement : enregistrement)
                        Journal::appliquer(changement, m_fichesFilms);
                    // Counts a record only when all its changes applied; a throw stops the count.
                    ++rejoues;
                }
            } catch (const Erreur &) {
                entier = false;
            }
            // The keys are emptied before numeroterNouvelles runs on the replayed cards.
            m_cles.clear();
            numeroterNouvelles();
            m_etatJournal = EtatJournal::Actif;
            try {
                if (entier) {
                    // The same file continues after its last valid record, so later records follow
                    // the replayed ones.
                    m_journal.reprendre(fichier, lecture.finValide);
                } else {
                    // A record that does not fit: the journal is kept aside, and a new one
                    // starts from the whole catalogue as it now is.
                    const QString conserve = conserverJournal();
                    if (m_dialogues)
                        m_dialogues->message(
                            u"Kinolux - Modifications non enregistrées"_s,
                            u"%1 modification(s) sur %2 ont pu être refaites ; la suite du "
                            "journal ne correspond plus au catalogue. Le journal est conservé "
                            "sous « %3 »."_s.arg(rejoues)
                                .arg(nombre)
                                .arg(natif(conserve)));
                    m_journal.commencer(fichier, baseDuJournal());
                    Journal::Changement tout{Journal::Changement::Genre::Tout, 0, 0, {}, {}};
                    for (const auto &fiche : m_fichesFilms)
                        tout.fiches.push_back(*fiche);
                    // One Tout record holding every card, so replaying this journal alone rebuilds
                    // the catalogue as it now is.
                    m_journal.ajouter({tout});
                }
            } catch (const Erreur &e) {
                m_journal.fermer();
                if (m_dialogues)
                    m_dialogues->erreur(e.texte());
            }
        } else {
            conserverJournal();
        }
    }
    if (m_etatJournal == EtatJournal::AExaminer)
        m_etatJournal = EtatJournal::Actif;
    // Runs after the cards are final, so paths named by replayed cards count.
    rangerCorbeille();
    return rejoues;
}

int Tdm_Kinolux::rejouerJournalAilleurs(const Journal::Lecture &lecture, const QString &conserve)
{
    // Without dialogues nothing is replayed; the journal is already kept aside by the caller.
    if (!m_dialogues)
        return 0;
    const size_t nombre = lecture.enregistrements.size();
    const QString modifications = nombre == 1 ? u"une modification non enregistrée"_s
                                              : u"%1 modifications non enregistrées"_s.arg(nombre);
    const QString texte =
        u"Le journal garde %1 faite(s) sur une autre version du catalogue « %2 » : le fichier "
        "a changé depuis (un autre programme, une copie remise en place, un enregistrement "
        "ailleurs), ou il n'a pas pu être lu en entier.\nLe journal est conservé sous « %3 ».\n\n"
        "Rejouer ces modifications sur le catalogue ouvert ? Chacune est faite là où sa fiche "
        "se trouve encore."_s.arg(modifications, natif(chemin(k_base)), natif(conserve));
    if (m_dialogues->question(u"Kinolux - Modifications non enregistrées"_s, texte, false) !=
        Dialogues::Reponse::Oui)
        return 0;
    Catalogue fiches;
    fiches.reserve(m_fichesFilms.size());
    for (const auto &fiche : m_fichesFilms)
        fiches.push_back(std::make_unique<TFicheFilm>(*fiche));
    // The replay runs on copies, and the copies then replace the cards in one change.
    const Journal::Reprise reprise = Journal::rejouerParFiche(lecture.enregistrements, fiches);
    {
        // One step, in the new journal and the undo history: the cards as they now are.
        m_etatJournal = EtatJournal::Actif;
        Etape etape(*this, u"la reprise du journal"_s);
        echangerFiches(std::move(fiches));
    }
    QString bilan = u"%1 modification(s) refaite(s)."_s.arg(reprise.appliques);
    if (!reprise.ecartes.isEmpty()) {
        constexpr qsizetype k_lignes = 20;
        bilan += u"\n%1 n'ont pas pu l'être :"_s.arg(reprise.ecartes.size());
        // Example: 25 set aside shows 20 lines and then "… et 5 autre(s)."
        for (qsizetype i = 0; i < std::min(k_lignes, reprise.ecartes.size()); ++i)
            bilan += u"\n- "_s + reprise.ecartes[i];
        if (reprise.ecartes.size() > k_lignes)
            bilan += u"\n… et %1 autre(s)."_s.arg(reprise.ecartes.size() - k_lignes);
    }
    m_dialogues->message(u"Kinolux - Modifications non enregistrées"_s, bilan);
    // Returns the number of records read, not the number applied.
    return int(nombre);
}

void Tdm_Kinolux::rangerCorbeille()
{
    // Covers set aside by a run that did not save: back in their place when a card names it,
    // else to the desktop's trash. Usually there is none: the cards' paths are not gone through
    // at every start for nothing.
    if (QDir(dossierCorbeille()).isEmpty(QDir::Files | QDir::Hidden))
        return;
    // Each card's image path, relative to the catalogue folder and cleaned, for comparison with
    // the bin's names.
    QSet<QString> nommees;
    const QString racine = QDir(m_repertoire).absolutePath();
    for (const auto &fiche : m_fichesFilms)
        nommees.insert(
            QDir::cleanPath(QDir(racine).relativeFilePath(chemin(fiche->cheminImage()))));
    QDirIterator fichiers(dossierCorbeille(), QDir::Files | QDir::Hidden);
    while (fichiers.hasNext()) {
        const QString fichier = fichiers.next();
        const QString nom = QFileInfo(fichier).fileName();
        // Example: "k3f-1-IMAGES_FILMS%2Fa.jpg" gives "IMAGES_FILMS/a.jpg" after the second dash;
        // a name with fewer dashes gives an empty path.
        const qsizetype tiret = nom.indexOf(u'-', nom.indexOf(u'-') + 1);
        const QString relatif =
            tiret < 0
                ? QString()
                : QString::fromUtf8(QByteArray::fromPercentEncoding(nom.mid(tiret + 1).toLatin1()));
        const QString place = QDir(m_repertoire).filePath(relatif);
        // A file returns only when a card names its place, nothing is there now and the rename
        // works.
        if (!relatif.isEmpty() && nommees.contains(QDir::cleanPath(relatif)) &&
            !QFileInfo::exists(place) && QFile::rename(fichier, place))
            continue;
        // A failed move to the trash leaves the file in the bin for a later pass.
        versLaCorbeilleDuBureau(fichier);
    }
}
