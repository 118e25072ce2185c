/*
 * Imports film cards from the files of other catalogue programs: Tellico collections (plain XML or
 * zip), GCstar, Ant Movie Catalog XML exports and Kodi's videodb.xml. detecter picks the format
 * from the first bytes and the root element. lireDocument decodes the text to UTF-8, parses it
 * with pugixml and hands the root to one reader per format, each turning entries into Lue values.
 * assembler then gives each entry an identifier, sets aside repeats and cards already held, fills
 * a new card and checks its cover against the limits. copierCouvertures later reads each accepted
 * cover again and writes it, matching Import's fiches and couvertures by index.
 */
#include "echanges/AutresCatalogues.h"

#include "catalogue/ChampsFiche.h"
#include "catalogue/Edition.h"
#include "catalogue/Erreur.h"
#include "catalogue/Recherche.h"
#include "echanges/ArchiveZip.h"
#include "echanges/FichierEntier.h"
#include "import/Jpeg.h"
#include "import/Windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QSet>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QUrl>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace AutresCatalogues {

namespace {

// ---------------------------------------------------------------------------------------------
// The file's text

// The encoding the XML declaration names, in small letters; "" without one.
QByteArray encodageDeclare(QByteArrayView octets)
{
    // Only text that starts exactly with "<?xml" is searched, so a leading blank yields "". enUtf8
    // strips byte-order marks before reaching this function.
    if (!octets.startsWith("<?xml"))
        return {};
    // Only the first 512 bytes are searched: a declaration that runs past them counts as absent.
    const QByteArrayView debut = octets.first(std::min<qsizetype>(octets.size(), 512));
    const qsizetype fin = debut.indexOf("?>");
    if (fin < 0)
        return {};
    // The prologue is lowercased, so "ENCODING='UTF-8'" matches and the result is in small
    // letters.
    const QByteArray prologue = debut.first(fin).toByteArray().toLower();
    qsizetype i = prologue.indexOf("encoding");
    if (i < 0)
        return {};
    i = prologue.indexOf('=', i);
    if (i < 0)
        return {};
    ++i;
    while (i < prologue.size() && (prologue[i] == ' ' || prologue[i] == '\t'))
        ++i;
    if (i >= prologue.size() || (prologue[i] != '"' && prologue[i] != '\''))
        return {};
    // The closing quote must be the same character as the opening one. Example: encoding =
    // 'ISO-8859-1' gives "iso-8859-1".
    const qsizetype fermeture = prologue.indexOf(prologue[i], i + 1);
    return fermeture < 0 ? QByteArray() : prologue.mid(i + 1, fermeture - i - 1).trimmed();
}

bool windows1252(const QByteArray &encodage)
{
    static const QSet<QByteArray> noms = {"windows-1252", "cp1252",    "iso-8859-1",  "iso8859-1",
                                          "latin1",       "latin-1",   "iso-8859-15", "us-ascii",
                                          "ascii",        "iso_8859-1"};
    // The match is exact on the lowercased name. "" is not in the set, so an undeclared file goes
    // on to the UTF-8 checks in enUtf8.
    return noms.contains(encodage);
}

// Each line as UTF-8 where it is valid UTF-8, as Windows-1252 else: a file that two programs
// wrote in turn. `lignesWindows1252` counts the lines read as Windows-1252 when others hold UTF-8
// beyond ASCII, and stays 0 when the file is Windows-1252 throughout.
QByteArray lignesEnUtf8(QByteArrayView octets, qsizetype &lignesWindows1252)
{
    QByteArray texte;
    // An eighth is added ahead, since each non-ASCII Windows-1252 byte grows to two or three bytes
    // in UTF-8.
    texte.reserve(octets.size() + octets.size() / 8);
    qsizetype windows = 0;
    bool utf8 = false;
    for (qsizetype debut = 0; debut < octets.size();) {
        const qsizetype fin = octets.indexOf('\n', debut);
        // Each line keeps its '\n'. The last line runs to the end when no newline follows it.
        const qsizetype suite = fin < 0 ? octets.size() : fin + 1;
        const QByteArrayView ligne = octets.sliced(debut, suite - debut);
        if (ligne.isValidUtf8()) {
            // A line of pure ASCII is valid in both encodings and proves nothing. Only a valid
            // line with a byte at or above 0x80 shows that UTF-8 is really present.
            utf8 = utf8 ||
                   std::any_of(ligne.begin(), ligne.end(), [](char c) { return uchar(c) >= 0x80; });
            texte += ligne;
        } else {
            ++windows;
            texte += Windows1252::decoder(ligne).toUtf8();
        }
        debut = suite;
    }
    // Example: the lines "abc", "é" in UTF-8 and one with a lone 0xE9 byte give 1. A file of ASCII
    // lines and Windows-1252 lines only gives 0, with every line still converted.
    lignesWindows1252 = utf8 ? windows : 0;
    return texte;
}

// The text as UTF-8 for pugixml, whatever the file was written in: the encoding its byte-order
// mark or declaration names, UTF-8 when neither does. UTF-8 that does not decode is taken for
// Windows-1252 (an Ant Movie Catalog file saved without its declaration), as spreadsheet files
// are; with `lignesWindows1252`, line by line (see lignesEnUtf8).
QByteArray enUtf8(QByteArray octets, const QString &nom, qsizetype *lignesWindows1252 = nullptr)
{
    if (octets.startsWith("\xEF\xBB\xBF"))
        return octets.sliced(3);
    if (octets.startsWith("\xFF\xFE") || octets.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        // Either byte order goes to the same decoder, which reads the mark to choose the order.
        return QString(utf16(octets)).toUtf8();
    }
    const QByteArray encodage = encodageDeclare(octets);
    if (windows1252(encodage))
        return Windows1252::decoder(octets).toUtf8();
    if (encodage.isEmpty() || encodage == "utf-8" || encodage == "utf8") {
        if (QByteArrayView(octets).isValidUtf8())
            return octets;
        // Only callers that pass a counter (GCstar files) get the line-by-line reading. Others
        // decode the whole text as Windows-1252, even lines that were valid UTF-8.
        if (lignesWindows1252)
            return lignesEnUtf8(octets, *lignesWindows1252);
        return Windows1252::decoder(octets).toUtf8();
    }
    // Any other declared name is handed to Qt. A name Qt does not know stops the import with a
    // message.
    QStringDecoder decodeur(encodage.constData());
    if (!decodeur.isValid())
        throw Erreur(u"Le fichier %1 est écrit en %2, un encodage que Kinolux ne lit pas."_s.arg(
            nom, QString::fromLatin1(encodage)));
    return QString(decodeur(octets)).toUtf8();
}

// A parsed XML file. pugixml reads the text in place: the text lives as long as the document.
struct Document
{
    // Members are initialized in declaration order. If this came after texte, its default 0 would
    // be written after enUtf8 had set the count through the pointer, and the count would be lost.
    qsizetype lignesWindows1252 = 0; // before the text, whose reading sets it
    QByteArray texte;
    // Declared after texte, so it is destroyed first: pugixml's nodes point into texte's buffer.
    pugi::xml_document xml;

    // `parLigne`: undeclared or UTF-8 text that does not decode is read line by line.
    Document(QByteArray octets, const QString &nom, bool parLigne)
        : texte(enUtf8(std::move(octets), nom, parLigne ? &lignesWindows1252 : nullptr))
    {
        // Makes sure the buffer is not shared before pugixml writes into it in place.
        texte.detach();
        // The doctype is kept only to look at it: pugixml never expands entities, and a file
        // that declares some is refused rather than read with its references left as text.
        const pugi::xml_parse_result resultat =
            xml.load_buffer_inplace(texte.data(), size_t(texte.size()),
                                    pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
        if (!resultat) {
            const qsizetype position = std::min<qsizetype>(resultat.offset, texte.size());
            const qsizetype ligne = QByteArrayView(texte).first(position).count('\n') + 1;
            throw Erreur(u"Le fichier %1 n'est pas un XML bien formé : %2 (ligne %3)."_s
                             .arg(nom, QString::fromUtf8(resultat.description()))
                             .arg(ligne));
        }
        for (const pugi::xml_node noeud : xml.children()) {
            // Only top-level doctype nodes are checked, by a case-sensitive search for "<!ENTITY"
            // anywhere in the doctype's text.
            if (noeud.type() == pugi::node_doctype && std::strstr(noeud.value(), "<!ENTITY"))
                throw Erreur(u"Le fichier %1 déclare des entités XML (<!ENTITY …>) : Kinolux ne "
                             u"les lit pas, et n'importe pas ce fichier."_s.arg(nom));
        }
    }
};

// The name of the first element, past the declaration, comments and doctype; "" for a text that
// does not begin like XML.
QString premierElement(QByteArrayView octets)
{
    QString debut;
    // Only the first 64 KB are looked at, so a root element behind a longer prologue gives "" and
    // the file is refused.
    const QByteArrayView tete = octets.first(std::min<qsizetype>(octets.size(), 64 << 10));
    if (tete.startsWith("\xFF\xFE") || tete.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(QStringDecoder::Utf16);
        // UTF-16 is decoded properly, since reading it as Latin-1 would put a zero byte between
        // the letters.
        debut = utf16(tete);
    } else {
        // Element names are ASCII: each byte as a character is enough to find them.
        debut = QString::fromLatin1(tete.startsWith("\xEF\xBB\xBF") ? tete.sliced(3) : tete);
    }
    qsizetype i = 0;
    for (;;) {
        while (i < debut.size() && debut[i].isSpace())
            ++i;
        // Any text before the root, or a prologue cut short, gives "".
        if (i >= debut.size() || debut[i] != u'<')
            return {};
        const QStringView reste = QStringView(debut).sliced(i);
        qsizetype fin = -1;
        if (reste.startsWith(u"<?")) {
            fin = debut.indexOf(u"?>", i);
            fin = fin < 0 ? -1 : fin + 2;
        } else if (reste.startsWith(u"<!--")) {
            fin = debut.indexOf(u"-->", i);
            fin = fin < 0 ? -1 : fin + 3;
        } else if (reste.startsWith(u"<!")) {
            // A doctype, its internal subset in brackets.
            int crochets = 0;
            // Brackets are counted so that a '>' inside the internal subset, such as an entity
            // declaration, does not end the doctype.
            for (qsizetype j = i + 2; j < debut.size(); ++j) {
                if (debut[j] == u'[')
                    ++crochets;
                else if (debut[j] == u']')
                    --crochets;
                else if (debut[j] == u'>' && crochets <= 0) {
                    fin = j + 1;
                    break;
                }
            }
        } else {
            qsizetype j = i + 1;
            while (j < debut.size() && (debut[j].isLetterOrNumber() || debut[j] == u'_' ||
                                        debut[j] == u'-' || debut[j] == u'.' || debut[j] == u':'))
                ++j;
            const QString nom = debut.mid(i + 1, j - i - 1);
            // A namespace prefix is dropped: "<tc:tellico" gives "tellico". Without a colon,
            // lastIndexOf gives -1 and the whole name is kept.
            return nom.mid(nom.lastIndexOf(u':') + 1);
        }
        if (fin < 0)
            return {};
        i = fin;
    }
}

// ---------------------------------------------------------------------------------------------
// Values

QString texteDe(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The text of an element, the text of its children included (a plot written as markup).
QString texteEntier(const pugi::xml_node &element)
{
    const pugi::xml_node premier = element.first_child();
    // A single text or CDATA child is returned as is, skipping the walk.
    if (premier && !premier.next_sibling() &&
        (premier.type() == pugi::node_pcdata || premier.type() == pugi::node_cdata))
        return texteDe(premier.value());
    QString texte;
    for (const pugi::xml_node noeud : element.children()) {
        if (noeud.type() == pugi::node_pcdata || noeud.type() == pugi::node_cdata) {
            texte += texteDe(noeud.value());
        } else if (noeud.type() == pugi::node_element) {
            // Only br and p start a new line, and only after some text. Any other child's text is
            // joined with nothing between. Example: "<p>a</p><p>b</p>" gives "a\nb".
            const bool bloc =
                std::strcmp(noeud.name(), "br") == 0 || std::strcmp(noeud.name(), "p") == 0;
            if (bloc && !texte.isEmpty())
                texte += u'\n';
            texte += texteEntier(noeud);
        }
    }
    return texte;
}

QString ligne(const QString &texte)
{
    // simplified also turns line ends into single spaces, so a value read through it always fits
    // on one line.
    return texte.simplified();
}

// A list value cut at its separators, each part on one line, no part twice.
void ajouter(QStringList &liste, const QString &valeur, const QStringList &separateurs = {})
{
    // Each separator splits every part left by the one before. Example: "A, B / C" with {",", " /
    // "} gives "A", " B / C", then "A", " B", "C", and the cleaned parts A, B, C.
    QStringList parties{valeur};
    for (const QString &separateur : separateurs) {
        QStringList coupees;
        for (const QString &partie : parties)
            coupees += partie.split(separateur);
        parties = std::move(coupees);
    }
    for (const QString &partie : parties) {
        const QString propre = ligne(partie);
        // Empty parts, a lone "-", and values the list already holds, including ones added by
        // earlier calls, are dropped.
        if (!propre.isEmpty() && propre != u"-"_s && !liste.contains(propre))
            liste.append(propre);
    }
}

// "Zoé Lefèvre (Anaïs)" is Zoé Lefèvre: the card lists actors without their roles.
QString sansRole(const QString &acteur)
{
    const QString propre = ligne(acteur);
    if (!propre.endsWith(u')'))
        return propre;
    // Only the last " (" counts, and only when the text ends with ')': "A (B) (C)" gives "A (B)".
    // "(Anaïs)" alone has no space before it and is kept whole.
    const qsizetype ouverture = propre.lastIndexOf(u" ("_s);
    return ouverture > 0 ? propre.left(ouverture) : propre;
}

// The year a date or a year gives ("2004", "12/05/2004", "2004-05-12"); "" without one.
QString anneeDe(const QString &texte)
{
    const QString propre = texte.trimmed();
    for (qsizetype i = 0; i + 4 <= propre.size(); ++i) {
        const QStringView quatre = QStringView(propre).sliced(i, 4);
        const bool chiffres = std::all_of(quatre.begin(), quatre.end(),
                                          [](QChar c) { return c >= u'0' && c <= u'9'; });
        // The four digits must stand alone, so "20041" gives nothing. Example: "12/05/2004" skips
        // "12" and "05" and returns "2004".
        const bool seul = (i == 0 || !propre[i - 1].isDigit()) &&
                          (i + 4 == propre.size() || !propre[i + 4].isDigit());
        if (chiffres && seul &&
            (quatre.startsWith(u"18") || quatre.startsWith(u"19") || quatre.startsWith(u"20")))
            return quatre.toString();
    }
    return {};
}

// A running time in minutes as the card writes it ("112 min") from "112", "102 min", "99 mins",
// "1h52", "1 h 52 min"; "" when the text gives none.
QString dureeDe(const QString &texte)
{
    // Lowercased so that "1H52" is read like "1h52".
    const QString propre = texte.trimmed().toLower();
    qsizetype i = 0;
    const auto nombre = [&]() -> std::optional<int> {
        while (i < propre.size() && propre[i] == u' ')
            ++i;
        const qsizetype debut = i;
        // At most five digits are taken per number, so toInt cannot overflow. "123456" reads as
        // 12345, and the stray digit is then ignored.
        while (i < propre.size() && propre[i].isDigit() && i - debut < 5)
            ++i;
        if (i == debut)
            return std::nullopt;
        return propre.mid(debut, i - debut).toInt();
    };
    const std::optional<int> premier = nombre();
    if (!premier)
        return {};
    int minutes = *premier;
    while (i < propre.size() && propre[i] == u' ')
        ++i;
    // An 'h' right after the first number, blanks aside, makes it hours. "1 h 52 min" gives 1 × 60
    // + 52 = 112, "2h" gives 120, and "102 min" stays 102. A total of 0 gives "".
    if (i < propre.size() && propre[i] == u'h') {
        ++i;
        minutes = *premier * 60 + nombre().value_or(0);
    }
    return minutes > 0 ? u"%1 min"_s.arg(minutes) : QString();
}

// A rating of the file as the card's preference, 0 to 10: `valeur` on a scale up to `maximum`.
// Decimal commas are read as points.
std::optional<int> noteSur(const QString &valeur, double maximum)
{
    bool ok = false;
    // The comma is replaced on a copy. A text such as "4/5" does not parse and gives no rating.
    const double note = QString(valeur).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok || maximum <= 0 || !std::isfinite(note))
        return std::nullopt;
    // Example: 4 on 5 gives 8, 3.5 on 5 gives 7, 7.3 on 10 gives 7. A value above the maximum
    // gives 10, and a negative one gives 0.
    return std::clamp(int(std::lround(note * 10.0 / maximum)), 0, 10);
}

// A local file a value names: a path, or a file:// URL; "" for a web address.
QString cheminLocal(const QString &valeur)
{
    const QString propre = valeur.trimmed();
    if (propre.startsWith(u"file:"_s, Qt::CaseInsensitive))
        return QUrl(propre).toLocalFile();
    // Any address with "://" other than file: gives "", so web pictures and files are never
    // fetched. A Windows path such as "C:\films\x.avi" has no "://" and is kept.
    if (propre.contains(u"://"_s))
        return {};
    return propre;
}

// ---------------------------------------------------------------------------------------------
// Entries as read

struct Contexte
{
    QString chemin;  // the imported file
    QString nom;     // its name, for messages
    QString dossier; // its folder, absolute
    // Set only while a zip Tellico file is read (lireArchive), so its covers can be read from the
    // archive.
    const ArchiveZip *archive = nullptr;
    LimitesCouvertures limites;
};

// A card as one entry gives it: only the fields the entry has are filled.
struct Lue
{
    QString entree;
    TFicheFilm fiche{QString()};
    // Empty when the entry gives no rating, which is distinct from a rating of 0.
    std::optional<int> note;
    Couverture couverture;
    QString remarque;
    // When this is set, the entry gets no card and is listed in Import's illisibles.
    QString raison; // why the entry is not read
};

QString nommer(const QString &sorte, const QString &numero)
{
    // Example: "entrée 12", or "entrée" alone for an entry with no number.
    return numero.isEmpty() ? sorte : u"%1 %2"_s.arg(sorte, numero);
}

// Two entries of a file with the same number: its references (covers, loans) cannot be trusted.
void verifierNumero(QSet<QString> &numeros, const QString &numero, const Contexte &contexte)
{
    // Entries without a number never collide. A repeated number throws out of the reader, which
    // stops the whole import.
    if (numero.isEmpty())
        return;
    if (numeros.contains(numero))
        throw Erreur(u"Le fichier %1 est abîmé : deux entrées portent le numéro %2. Rien n'est "
                     u"importé."_s.arg(contexte.nom, numero));
    numeros.insert(numero);
}

// A picture the file names by its path: taken when it lies in the file's folder or below it.
void couvertureParChemin(Lue &lue, const QString &valeur, const Contexte &contexte)
{
    QString chemin = cheminLocal(valeur);
    if (chemin.isEmpty())
        return;
    // Backslashes become slashes so that Windows paths compare with the folder.
    chemin.replace(u'\\', u'/');
    // "C:/…" counts as absolute on every system, not only where QDir says so.
    const bool windows = chemin.size() > 2 && chemin[1] == u':' && chemin[2] == u'/';
    const QString absolu = QDir::cleanPath(
        QDir::isAbsolutePath(chemin) || windows ? chemin : contexte.dossier + u'/' + chemin);
    // The trailing '/' keeps "/a/films2" from passing as inside "/a/films".
    const QString dossier = QDir::cleanPath(contexte.dossier) + u'/';
    // Lexically first, then once links are followed.
    bool dedans = absolu.startsWith(dossier);
    const QFileInfo info(absolu);
    if (dedans && info.exists())
        dedans = info.canonicalFilePath().startsWith(
            QFileInfo(contexte.dossier).canonicalFilePath() + u'/');
    if (!dedans) {
        lue.remarque = u"l'image %1 est hors du dossier du fichier : elle n'est pas copiée"_s.arg(
            valeur.trimmed());
        return;
    }
    // A folder in place of a file, or a file that is missing, leaves only a remark.
    if (!info.isFile()) {
        lue.remarque = u"l'image %1 est introuvable"_s.arg(valeur.trimmed());
        return;
    }
    // Only where the picture lies is recorded. Its bytes are checked later by examiner.
    lue.couverture = {Couverture::Source::Fichier, info.absoluteFilePath(), {}, {}};
}

// ---------------------------------------------------------------------------------------------
// Tellico

QString collectionTellico(int type)
{
    // Type 3, films, is the only type lireTellico reads. The other types are named only for the
    // refusal message.
    switch (type) {
    case 1:
        return u"fiches génériques"_s;
    case 2:
    case 5:
        return u"livres"_s;
    case 4:
        return u"disques"_s;
    case 6:
        return u"bandes dessinées"_s;
    case 7:
        return u"vins"_s;
    case 8:
        return u"pièces"_s;
    case 9:
        return u"timbres"_s;
    case 10:
        return u"cartes"_s;
    case 11:
        return u"jeux vidéo"_s;
    case 12:
        return u"fichiers"_s;
    case 13:
        return u"jeux de société"_s;
    default:
        return u"type %1"_s.arg(type);
    }
}

bool egal(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0;
}

template <typename Noeuds> size_t nombre(const Noeuds &noeuds)
{
    // Walks the nodes once just to count them; the readers use the count to reserve.
    return size_t(std::distance(noeuds.begin(), noeuds.end()));
}

bool aDesElements(const pugi::xml_node &noeud)
{
    for (const pugi::xml_node enfant : noeud.children())
        if (enfant.type() == pugi::node_element)
            return true;
    return false;
}

// The values of a field of an entry: one element, or a wrapper of one element a value
// (<genres><genre>…); a table's row gives its first column (<cast><column>actor</column>…).
QStringList valeursTellico(const pugi::xml_node &element)
{
    QStringList valeurs;
    // Example: <genres><genre>Drame</genre><genre>Comédie</genre></genres> gives Drame, Comédie. A
    // row <cast><column>A</column><column>role</column></cast> gives A only, since child returns
    // the first column.
    if (!aDesElements(element)) {
        ajouter(valeurs, texteDe(element.text().get()));
        return valeurs;
    }
    for (const pugi::xml_node valeur : element.children()) {
        if (valeur.type() != pugi::node_element)
            continue;
        const pugi::xml_node colonne = valeur.child("column");
        ajouter(valeurs, texteDe(colonne ? colonne.text().get() : valeur.text().get()));
    }
    return valeurs;
}

void couvertureTellico(Lue &lue, const QString &valeur,
                       const QHash<QString, pugi::xml_node> &images, const Contexte &contexte)
{
    if (valeur.isEmpty())
        return;
    // An unknown id gives an empty node: its link attribute reads as false and its text as empty.
    const pugi::xml_node image = images.value(valeur);
    if (valeur.contains(u"://"_s) || image.attribute("link").as_bool()) {
        // Only a file: address goes through the folder check. Any other linked picture is dropped
        // without a remark.
        if (valeur.startsWith(u"file:"_s, Qt::CaseInsensitive))
            couvertureParChemin(lue, valeur, contexte);
        return; // a picture on the web is not fetched
    }
    // An image id is a plain file name; anything else could lead out of the folders below.
    if (valeur.contains(u'/') || valeur.contains(u'\\') || valeur.startsWith(u'.')) {
        lue.remarque = u"l'image « %1 » n'a pas le nom d'une image de Tellico"_s.arg(valeur);
        return;
    }
    const QString entree = u"images/"_s + valeur;
    // Tried in order: the archive's images folder, the picture written in the XML as base64, then
    // the folder beside the collection.
    if (contexte.archive && contexte.archive->contient(entree)) {
        lue.couverture = {Couverture::Source::Archive, contexte.chemin, entree, {}};
        return;
    }
    if (const char *base64 = image.text().get(); *base64) {
        lue.couverture = {
            Couverture::Source::Incluse, {}, {}, QByteArray::fromBase64(QByteArray(base64))};
        return;
    }
    // Images kept in a folder beside the collection: "films.tc" keeps them in "films_files".
    const QString dossier =
        contexte.dossier + u'/' + QFileInfo(contexte.chemin).completeBaseName() + u"_files/"_s;
    if (QFileInfo(dossier + valeur).isFile()) {
        lue.couverture = {Couverture::Source::Fichier, dossier + valeur, {}, {}};
        return;
    }
    lue.remarque = u"l'image %1 n'est pas dans le fichier"_s.arg(valeur);
}

void lireTellico(const pugi::xml_node &racine, const Contexte &contexte, std::vector<Lue> &lues)
{
    const pugi::xml_node collection = racine.child("collection");
    if (!collection)
        throw Erreur(u"Le fichier %1 ne contient aucune collection Tellico."_s.arg(contexte.nom));
    // An absent type reads as 0 and is reported as "type 0".
    const int type = collection.attribute("type").as_int();
    if (type != 3)
        throw Erreur(u"Le fichier %1 est une collection Tellico de %2, pas de films : rien n'est "
                     u"importé."_s.arg(contexte.nom, collectionTellico(type)));

    // Fields the collection declares: the rating's scale, and the fields that importers add for
    // an original title or a video file.
    double noteMaximale = 5;
    std::string titreOriginal = "origtitle";
    std::string fichier;
    for (const pugi::xml_node champ : collection.child("fields").children("field")) {
        const std::string nom = champ.attribute("name").value();
        const QString libelle = texteDe(champ.attribute("title").value()).toCaseFolded();
        if (nom == "rating") {
            for (const pugi::xml_node propriete : champ.children("prop"))
                if (egal(propriete.attribute("name").value(), "maximum"))
                    noteMaximale = propriete.text().as_double(5);
        } else if (nom == "original-title" || nom == "originaltitle" ||
                   libelle == u"original title" || libelle == u"titre original") {
            // The last field whose name or title matches replaces the default "origtitle".
            titreOriginal = nom;
        } else if (fichier.empty() && (nom == "file" || nom == "filename" || nom == "fichier" ||
                                       nom == "path" || libelle == u"fichier")) {
            // The first matching field wins, since later ones are skipped once fichier is set.
            fichier = nom;
        }
    }
    if (fichier.empty())
        fichier = "url";
    QHash<QString, pugi::xml_node> images;
    for (const pugi::xml_node image : collection.child("images").children("image"))
        images.insert(texteDe(image.attribute("id").value()), image);

    QSet<QString> numeros;
    lues.reserve(nombre(collection.children("entry")));
    for (const pugi::xml_node entree : collection.children("entry")) {
        // The entry is added before its number is checked. A duplicate throws anyway and ends the
        // whole read.
        Lue &lue = lues.emplace_back();
        const QString numero = texteDe(entree.attribute("id").value());
        verifierNumero(numeros, numero, contexte);
        TFicheFilm &fiche = lue.fiche;
        QString couverture;
        for (const pugi::xml_node champ : entree.children()) {
            const char *nom = champ.name();
            // The text is converted only for a field whose name matches.
            const auto valeur = [&] {
                return texteDe(champ.text().get());
            };
            if (egal(nom, "title"))
                fiche.setTitreFrancais(ligne(valeur()));
            else if (nom == titreOriginal)
                fiche.setTitreOriginal(ligne(valeur()));
            else if (egal(nom, "year"))
                fiche.setAnnee(anneeDe(valeur()));
            else if (egal(nom, "running-time"))
                fiche.setDuree(dureeDe(valeur()));
            else if (egal(nom, "plot"))
                fiche.setResume(texteBrut(texteEntier(champ)));
            else if (egal(nom, "comments"))
                fiche.setCommentaire(texteBrut(texteEntier(champ)));
            else if (egal(nom, "medium"))
                fiche.setTypeSupport(ligne(valeur()));
            else if (egal(nom, "rating"))
                lue.note = noteSur(valeur(), noteMaximale);
            else if (egal(nom, "cover"))
                couverture = valeur().trimmed();
            else if (nom == fichier)
                fiche.setCheminFichier(cheminLocal(valeur()));
            else if (egal(nom, "directors") || egal(nom, "director"))
                fiche.realisateurs() += valeursTellico(champ);
            else if (egal(nom, "casts") || egal(nom, "cast"))
                fiche.acteurs() += valeursTellico(champ);
            else if (egal(nom, "genres") || egal(nom, "genre"))
                fiche.genres() += valeursTellico(champ);
            else if (egal(nom, "nationalitys") || egal(nom, "nationality"))
                fiche.nationnalites() += valeursTellico(champ);
            else if (egal(nom, "keywords") || egal(nom, "keyword"))
                fiche.motsCles() += valeursTellico(champ);
            else if (egal(nom, "studios") || egal(nom, "studio"))
                fiche.setDistributeurFR(valeursTellico(champ).join(u", "_s));
        }
        // The cover is resolved last, after every field, since it may set the remark.
        lue.entree = nommer(u"entrée"_s, numero);
        couvertureTellico(lue, couverture, images, contexte);
    }
}

// ---------------------------------------------------------------------------------------------
// GCstar

// A list field: <genre><line><col>Drame</col></line>…</genre> (the first column of each line),
// or, in older files, an attribute "Drame, Comédie".
QStringList listeGCstar(const pugi::xml_node &item, const char *nom, bool roles = false)
{
    QStringList valeurs;
    // The element form wins over the attribute, and its lines are neither split nor stripped of
    // roles.
    if (const pugi::xml_node element = item.child(nom)) {
        for (const pugi::xml_node ligneListe : element.children("line"))
            ajouter(valeurs, texteDe(ligneListe.child("col").text().get()));
        return valeurs;
    }
    QStringList parties;
    // The attribute is cut at commas, and then each part loses its role when asked: "A (X), B (Y)"
    // gives A, B.
    ajouter(parties, texteDe(item.attribute(nom).value()), {u","_s});
    for (const QString &partie : parties)
        ajouter(valeurs, roles ? sansRole(partie) : partie);
    return valeurs;
}

void lireGCstar(const pugi::xml_node &racine, const Contexte &contexte, std::vector<Lue> &lues)
{
    const QString type = texteDe(racine.attribute("type").value());
    // Only the exact type "GCfilms" is read. Any other type, or none, stops the import.
    if (type != u"GCfilms"_s)
        throw Erreur(u"Le fichier %1 est une collection GCstar « %2 », pas de films : rien n'est "
                     u"importé."_s.arg(contexte.nom, type));
    QSet<QString> numeros;
    lues.reserve(nombre(racine.children("item")));
    for (const pugi::xml_node item : racine.children("item")) {
        Lue &lue = lues.emplace_back();
        const QString numero = texteDe(item.attribute("id").value());
        verifierNumero(numeros, numero, contexte);
        lue.entree = nommer(u"entrée"_s, numero);
        TFicheFilm &fiche = lue.fiche;
        const auto attribut = [&item](const char *nom) {
            return texteDe(item.attribute(nom).value());
        };
        // Long texts are elements; a value may also come as an element in hand-made files.
        const auto valeur = [&](const char *nom) {
            const pugi::xml_node element = item.child(nom);
            // An element gives its full text, children included, and wins over an attribute of the
            // same name.
            return element ? texteEntier(element) : attribut(nom);
        };
        fiche.setTitreFrancais(ligne(valeur("title")));
        fiche.setTitreOriginal(ligne(valeur("original")));
        fiche.setAnnee(anneeDe(valeur("date")));
        fiche.setDuree(dureeDe(valeur("time")));
        fiche.setResume(texteBrut(valeur("synopsis")));
        fiche.setCommentaire(texteBrut(valeur("comment")));
        fiche.setTypeSupport(ligne(valeur("format")));
        // Directors come as one text, split at commas, semicolons and " / ".
        ajouter(fiche.realisateurs(), valeur("director"), {u","_s, u";"_s, u" / "_s});
        fiche.genres() = listeGCstar(item, "genre");
        fiche.nationnalites() = listeGCstar(item, "country");
        fiche.acteurs() = listeGCstar(item, "actors", true);
        fiche.motsCles() = listeGCstar(item, "tags");
        if (const QString note = valeur("rating"); !note.trimmed().isEmpty())
            lue.note = noteSur(note, 10);
        // GCstar's "trailer" is a file field, where collectors keep the film's own file.
        fiche.setCheminFichier(cheminLocal(valeur("trailer")));
        const QString image = valeur("image").trimmed();
        // This exact value is skipped without a remark.
        if (!image.isEmpty() && image != u"images/no.png"_s)
            couvertureParChemin(lue, image, contexte);
    }
}

// ---------------------------------------------------------------------------------------------
// Ant Movie Catalog

void lireAnt(const pugi::xml_node &racine, const Contexte &contexte, std::vector<Lue> &lues)
{
    // A file without Catalog or Contents yields empty nodes and so no entries, not an error.
    const pugi::xml_node contenu = racine.child("Catalog").child("Contents");
    QSet<QString> numeros;
    lues.reserve(nombre(contenu.children("Movie")));
    for (const pugi::xml_node film : contenu.children("Movie")) {
        Lue &lue = lues.emplace_back();
        const auto attribut = [&film](const char *nom) {
            return texteDe(film.attribute(nom).value());
        };
        // The export writes each line end of a text as "|".
        const auto texte = [&](const char *nom) {
            // The replacement works on the copy that attribut returns.
            return attribut(nom).replace(u'|', u'\n');
        };
        const QString numero = attribut("Number");
        verifierNumero(numeros, numero, contexte);
        lue.entree = nommer(u"film n°"_s, numero);
        TFicheFilm &fiche = lue.fiche;
        fiche.setTitreFrancais(ligne(attribut("TranslatedTitle")));
        fiche.setTitreOriginal(ligne(attribut("OriginalTitle")));
        fiche.setAnnee(anneeDe(attribut("Year")));
        fiche.setDuree(dureeDe(attribut("Length")));
        fiche.setResume(texteBrut(texte("Description")));
        fiche.setCommentaire(texteBrut(texte("Comments")));
        fiche.setTypeSupport(ligne(attribut("MediaType")));
        fiche.setNomSupport(ligne(attribut("MediaLabel")));
        fiche.setCodec(ligne(attribut("VideoFormat")));
        fiche.setCheminFichier(attribut("FilePath").trimmed());
        const QStringList separateurs{u","_s, u";"_s, u" / "_s};
        ajouter(fiche.realisateurs(), attribut("Director"), separateurs);
        ajouter(fiche.nationnalites(), attribut("Country"), separateurs);
        ajouter(fiche.genres(), attribut("Category"), separateurs);
        QStringList acteurs;
        // Split at the line ends that "|" became and at commas, then each actor loses the role: "A
        // (X)|B (Y)" gives A, B.
        ajouter(acteurs, texte("Actors"), {u"\n"_s, u","_s});
        for (const QString &acteur : acteurs)
            ajouter(fiche.acteurs(), sansRole(acteur));
        // The owner's own rating first, the one taken from the web else.
        const QString note =
            attribut("UserRating").isEmpty() ? attribut("Rating") : attribut("UserRating");
        if (!note.isEmpty())
            lue.note = noteSur(note, 10);
        if (const QString image = attribut("Picture"); !image.trimmed().isEmpty())
            couvertureParChemin(lue, image, contexte);
    }
}

// ---------------------------------------------------------------------------------------------
// Kodi

void lireKodi(const pugi::xml_node &racine, const Contexte &contexte, std::vector<Lue> &lues)
{
    const QStringList separateur{u" / "_s};
    // Only films are numbered, so the numbers skip series and clips.
    int rang = 0;
    lues.reserve(nombre(racine.children()));
    for (const pugi::xml_node element : racine.children()) {
        if (element.type() != pugi::node_element)
            continue;
        const bool film = egal(element.name(), "movie");
        const bool serie = egal(element.name(), "tvshow");
        // Any other element is skipped without a trace, while series and clips are listed as
        // unread with their reason.
        if (!film && !serie && !egal(element.name(), "musicvideo"))
            continue;
        Lue &lue = lues.emplace_back();
        // The title is read before the loop, since a series or clip needs it for the message.
        const QString titre = ligne(texteDe(element.child("title").text().get()));
        if (!film) {
            lue.entree = u"« %1 »"_s.arg(titre);
            lue.raison = serie ? u"une série, pas un film"_s : u"un clip, pas un film"_s;
            continue;
        }
        lue.entree = nommer(u"film n°"_s, QString::number(++rang));
        TFicheFilm &fiche = lue.fiche;
        QString studios;
        QString poster;
        QString fichier;
        QString dossierVideo;
        QString nomVideo;
        std::optional<int> noteWeb;
        for (const pugi::xml_node champ : element.children()) {
            const char *nom = champ.name();
            const auto valeur = [&] {
                return texteDe(champ.text().get());
            };
            if (egal(nom, "title"))
                fiche.setTitreFrancais(titre);
            else if (egal(nom, "originaltitle"))
                fiche.setTitreOriginal(ligne(valeur()));
            else if (egal(nom, "premiered") && !anneeDe(valeur()).isEmpty())
                fiche.setAnnee(anneeDe(valeur()));
            else if (egal(nom, "year") && fiche.annee().isEmpty())
                fiche.setAnnee(anneeDe(valeur()));
            else if (egal(nom, "runtime"))
                fiche.setDuree(dureeDe(valeur()));
            else if (egal(nom, "plot") || (egal(nom, "outline") && fiche.resume().isEmpty()))
                fiche.setResume(texteBrut(texteEntier(champ)));
            else if (egal(nom, "genre"))
                ajouter(fiche.genres(), valeur(), separateur);
            else if (egal(nom, "country"))
                ajouter(fiche.nationnalites(), valeur(), separateur);
            else if (egal(nom, "director"))
                ajouter(fiche.realisateurs(), valeur(), separateur);
            else if (egal(nom, "tag"))
                ajouter(fiche.motsCles(), valeur(), separateur);
            else if (egal(nom, "studio"))
                studios += (studios.isEmpty() ? QString() : u", "_s) + ligne(valeur());
            else if (egal(nom, "actor"))
                ajouter(fiche.acteurs(), texteDe(champ.child("name").text().get()));
            else if (egal(nom, "userrating") && !valeur().trimmed().isEmpty())
                lue.note = noteSur(valeur(), champ.attribute("max").as_double(10));
            else if (egal(nom, "ratings")) {
                // Among several web ratings, the one marked default="true" is used, otherwise the
                // first.
                pugi::xml_node note = champ.find_child_by_attribute("rating", "default", "true");
                if (!note)
                    note = champ.child("rating");
                if (note)
                    noteWeb = noteSur(texteDe(note.child("value").text().get()),
                                      note.attribute("max").as_double(10));
            } else if (egal(nom, "rating") && !aDesElements(champ))
                noteWeb = noteSur(valeur(), champ.attribute("max").as_double(10));
            else if (egal(nom, "filenameandpath"))
                fichier = valeur().trimmed();
            else if (egal(nom, "path"))
                dossierVideo = valeur().trimmed();
            else if (egal(nom, "file"))
                nomVideo = valeur().trimmed();
            else if (egal(nom, "art") && champ.child("poster"))
                poster = texteDe(champ.child("poster").text().get());
            else if (egal(nom, "thumb") && poster.isEmpty() &&
                     egal(champ.attribute("aspect").value(), "poster"))
                poster = valeur();
        }
        if (!lue.note)
            lue.note = noteWeb;
        fiche.setDistributeurFR(studios);
        // filenameandpath wins. Otherwise path and file are joined with no separator added.
        if (fichier.isEmpty() && !nomVideo.isEmpty())
            fichier = dossierVideo + nomVideo;
        fiche.setCheminFichier(cheminLocal(fichier));
        poster = poster.trimmed();
        // Kodi's own picture cache ("image://…") and the web are not read.
        if (!poster.isEmpty() && !poster.startsWith(u"image://"_s) &&
            !cheminLocal(poster).isEmpty())
            couvertureParChemin(lue, poster, contexte);
    }
}

// ---------------------------------------------------------------------------------------------
// Covers checked before they are copied

// Enough of a picture for its header: a JPEG's frame header comes after its metadata.
constexpr qint64 k_entete = 256 << 10;
// No poster is larger: past these a picture would take up to 256 MB once decoded.
constexpr int k_coteMaximal = 16384;
// 64 × 2^20 = 67,108,864 pixels. Example: 10000 × 8000 = 80,000,000 pixels is refused even though
// each side is under 16384.
constexpr qint64 k_pixelsMaximal = 64LL << 20;

// A cover as its bytes tell it.
struct Examen
{
    QString refus;     // why it is not copied; "" when it may be
    QString extension; // ".jpg" or ".png"
    qint64 taille = 0; // in bytes
    QByteArray octets; // the picture whole, when asked for
};

QString nonCopiee(const QString &raison)
{
    return u"Couverture non copiée : "_s + raison;
}

// The extension of a JPEG or PNG picture from its header; "" for anything else, `refus` saying
// why.
QString extensionImage(const QByteArray &octets, QString &refus)
{
    // Read by libjpeg, or the PNG's own header chunk: asking Qt's image plugins whether they
    // read the bytes costs more than reading them, at thousands of covers.
    const QByteArrayView debut(octets);
    const bool png = debut.startsWith("\x89PNG\r\n\x1A\n");
    QSize taille;
    // The PNG mark is followed by the IHDR chunk, with its type at byte 12, the width at 16 and
    // the height at 20, each in 4 big-endian bytes.
    if (png && debut.size() >= 24 && debut.sliced(12, 4) == "IHDR") {
        const auto grand = [&debut](qsizetype i) {
            // Built in qint64 so that a value above INT_MAX can be seen and left out. Example:
            // bytes 00 00 01 F4 give 500.
            return qint64(quint8(debut[i])) << 24 | quint8(debut[i + 1]) << 16 |
                   quint8(debut[i + 2]) << 8 | quint8(debut[i + 3]);
        };
        if (grand(16) <= std::numeric_limits<int>::max() &&
            grand(20) <= std::numeric_limits<int>::max())
            taille = QSize(int(grand(16)), int(grand(20)));
    } else if (!png) {
        taille = Jpeg::taille(debut);
    }
    // An empty size is refused as "not a picture". That covers a PNG whose header chunk is missing
    // or out of range, and any bytes Jpeg::taille gives no size for.
    if (taille.isEmpty()) {
        refus = nonCopiee(u"ce n'est pas une image"_s);
        return {};
    }
    if (taille.width() > k_coteMaximal || taille.height() > k_coteMaximal ||
        qint64(taille.width()) * taille.height() > k_pixelsMaximal) {
        refus = nonCopiee(u"image démesurée (%1 × %2)"_s.arg(taille.width()).arg(taille.height()));
        return {};
    }
    return png ? u".png"_s : u".jpg"_s;
}

// A cover checked: at most `plafond` bytes, within the `reste` bytes left to the covers, a JPEG
// or PNG picture of a size a cover has. Its size is checked before it is read, and only its
// header is read unless `entiere`.
Examen examiner(LecteurCouvertures &lecteur, const Couverture &couverture, qint64 plafond,
                qint64 reste, bool entiere)
{
    Examen examen;
    const auto tailleAdmise = [&] {
        // The per-cover cap is tested before the room left, so an oversized picture always reports
        // the cap. An unknown size (-1) passes both tests.
        if (examen.taille > plafond)
            examen.refus = nonCopiee(u"plus de %1 Mo"_s.arg(plafond >> 20));
        else if (examen.taille > reste)
            examen.refus = nonCopiee(u"place insuffisante"_s);
        return examen.refus.isEmpty();
    };
    const auto lireEntiere = [&] {
        // One byte past the cap tells it is passed.
        examen.octets = lecteur.octets(couverture, plafond + 1);
        examen.taille = examen.octets.size();
        return tailleAdmise();
    };
    try {
        examen.taille = lecteur.taille(couverture);
        // The picture is read whole when the caller asks for it, or when the source gives no size
        // (-1 from an archive), since only the bytes read can then be measured.
        const bool lue = entiere || examen.taille < 0;
        if (tailleAdmise() && (!lue || lireEntiere())) {
            // Otherwise only the first k_entete bytes are read, which is enough for most headers.
            const QByteArray tete = lue ? examen.octets : lecteur.octets(couverture, k_entete);
            examen.extension = extensionImage(tete, examen.refus);
            // A JPEG whose frame header lies past the first 256 KB of metadata gets one more try,
            // read whole. lireEntiere then measures it and checks both limits again.
            if (examen.extension.isEmpty() && !lue && tete.size() == k_entete &&
                tete.startsWith("\xFF\xD8\xFF")) {
                examen.refus.clear();
                if (lireEntiere())
                    examen.extension = extensionImage(examen.octets, examen.refus);
            }
        }
    } catch (const Erreur &erreur) {
        // A read failure, such as a missing file, a damaged entry or an entry that is absent,
        // becomes the refusal, so one bad cover never stops the import.
        examen.refus = erreur.texte();
    }
    // The bytes are kept only when the whole picture was asked for and accepted, so the import
    // pass holds headers only.
    if (!entiere || !examen.refus.isEmpty())
        examen.octets = {};
    return examen;
}

// ---------------------------------------------------------------------------------------------
// The cards

// Which holds an identifier already.
enum class Tenant
{
    Personne,
    Catalogue,
    Fichier
};

Import assembler(Format format, std::vector<Lue> &lues, const Contexte &contexte,
                 const TrouverFiche &trouver, Progression *progression)
{
    Import import;
    import.format = format;
    const LimitesCouvertures &limites = contexte.limites;
    import.limites = limites;
    // The covers are checked one at a time, in the file's order, against what the earlier ones
    // take.
    LecteurCouvertures lecteur;
    // The import's own archive is registered so that its covers are read from it rather than
    // reopened by path.
    if (contexte.archive)
        lecteur.utiliser(contexte.chemin, *contexte.archive);
    // The sum of the covers accepted so far. The room left for the next cover is limites.total
    // minus this.
    qint64 place = 0;
    if (progression)
        progression->definirTotal(qint64(lues.size()));
    // The year of the entry that took each identifier.
    QHash<QString, QString> pris;
    // This file's earlier entries are looked at first, then the catalogue through trouver, which
    // may be empty. annee receives the holder's year.
    const auto tenant = [&](const QString &id, QString &annee) {
        if (const auto it = pris.constFind(id); it != pris.cend()) {
            annee = *it;
            return Tenant::Fichier;
        }
        if (const TFicheFilm *fiche = trouver ? trouver(id) : nullptr) {
            annee = anneeDe(fiche->annee());
            return Tenant::Catalogue;
        }
        return Tenant::Personne;
    };
    qint64 faits = 0;
    for (Lue &lue : lues) {
        // Progress is reported in steps of 1024 entries.
        if (progression && ++faits % 1024 == 0)
            progression->avancer(1024);
        const TFicheFilm &lu = lue.fiche;
        // The French title, or the original one when there is none.
        const QString titre =
            lu.titreFrancais().isEmpty() ? lu.titreOriginal() : lu.titreFrancais();
        if (lue.raison.isEmpty() && titre.isEmpty())
            lue.raison = u"l'entrée n'a pas de titre"_s;
        if (!lue.raison.isEmpty()) {
            import.illisibles.append({lue.entree, lue.raison});
            continue;
        }
        const QString annee = lu.annee();
        QString id = Recherche::majusculesAscii(titre);
        QString anneeTenant;
        Tenant qui = tenant(id, anneeTenant);
        // A remake: the same title, another year.
        if (qui != Tenant::Personne && !annee.isEmpty() && !anneeTenant.isEmpty() &&
            anneeTenant != annee) {
            id += u" (%1)"_s.arg(annee);
            qui = tenant(id, anneeTenant);
        }
        // A repeat within the file, and a card the catalogue already holds, both get no card and
        // no cover.
        if (qui == Tenant::Fichier) {
            import.repetes.append(id);
            continue;
        }
        if (qui == Tenant::Catalogue) {
            import.dejaPresents.append(id);
            continue;
        }
        // Recorded before the card is built, so a later entry with the same title finds it. The
        // year may be "".
        pris.insert(id, annee);

        // What the entry does not give is what a new card of the program holds.
        auto fiche = ChampsFiche::nouvelleFiche(id, titre);
        for (int c = ChampsFiche::TitreFrancais; c < ChampsFiche::NombreChamps; ++c) {
            const auto champ = static_cast<ChampsFiche::Champ>(c);
            switch (ChampsFiche::champ(champ).genre) {
            case ChampsFiche::Genre::Liste:
                if (!ChampsFiche::liste(lu, champ).isEmpty())
                    ChampsFiche::ecrireListe(*fiche, champ, ChampsFiche::liste(lu, champ));
                break;
            case ChampsFiche::Genre::Texte:
                if (!ChampsFiche::texte(lu, champ).isEmpty())
                    ChampsFiche::ecrireTexte(*fiche, champ, ChampsFiche::texte(lu, champ));
                break;
            case ChampsFiche::Genre::Entier:
                break;
            }
        }
        // Set again because the title may have come from the original title when the French one
        // was empty.
        fiche->setTitreFrancais(titre);
        if (lue.note)
            fiche->setNiveauPreference(*lue.note);
        if (lue.couverture.source != Couverture::Source::Aucune) {
            // At import only the header is read, against the room that the covers accepted before
            // this one leave.
            const Examen examen = examiner(lecteur, lue.couverture, limites.parCouverture,
                                           limites.total - place, false);
            if (examen.refus.isEmpty()) {
                // The path is fixed now, from the identifier and the extension. The file itself is
                // written later by copierCouvertures.
                fiche->setCheminImage(Edition::nouveauCheminImage(id, examen.extension));
                place += examen.taille;
            } else {
                lue.remarque = examen.refus;
                // A refused cover is cleared so that copierCouvertures skips it, and its reason
                // goes into the remarks.
                lue.couverture = {};
            }
        }
        if (!lue.remarque.isEmpty())
            import.remarques.append({u"%1 (%2)"_s.arg(lue.entree, titre), lue.remarque});
        import.fiches.push_back(std::move(fiche));
        import.couvertures.push_back(std::move(lue.couverture));
    }
    return import;
}

} // namespace

QString nomFormat(Format format)
{
    switch (format) {
    case Format::Tellico:
        return u"Tellico"_s;
    case Format::GCstar:
        return u"GCstar"_s;
    case Format::AntMovieCatalog:
        return u"Ant Movie Catalog"_s;
    case Format::Kodi:
        return u"Kodi"_s;
    }
    // Reached only for a value outside the enumerators.
    return {};
}

Format detecter(QByteArrayView octets, const QString &nom)
{
    if (ArchiveZip::estZip(octets))
        return Format::Tellico;
    // Text starting with "GCfilms" is refused here, before any XML is looked at.
    if (octets.startsWith("GCfilms"))
        throw Erreur(
            u"Le fichier %1 est une collection de l'ancien format de GCstar : "
            u"ouvrez-la avec GCstar et enregistrez-la, puis importez le fichier .gcs."_s.arg(nom));
    const QString racine = premierElement(octets);
    // "bookcase" is read as Tellico too.
    if (racine == u"tellico" || racine == u"bookcase")
        return Format::Tellico;
    if (racine == u"collection")
        return Format::GCstar;
    if (racine == u"AntMovieCatalog")
        return Format::AntMovieCatalog;
    if (racine == u"videodb")
        return Format::Kodi;
    throw Erreur(
        u"Le fichier %1 n'est ni une collection Tellico ou GCstar, ni un catalogue "
        u"Ant Movie Catalog (export XML), ni une bibliothèque Kodi (videodb.xml)."_s.arg(nom));
}

namespace {

Import lireDocument(QByteArray xml, Format format, const Contexte &contexte,
                    const TrouverFiche &trouver, Progression *progression)
{
    // GCstar files are met with lines of both encodings, UTF-8 and Windows-1252.
    const Document document(std::move(xml), contexte.nom, format == Format::GCstar);
    const pugi::xml_node racine = document.xml.document_element();
    std::vector<Lue> lues;
    switch (format) {
    case Format::Tellico:
        lireTellico(racine, contexte, lues);
        break;
    case Format::GCstar:
        lireGCstar(racine, contexte, lues);
        break;
    case Format::AntMovieCatalog:
        lireAnt(racine, contexte, lues);
        break;
    case Format::Kodi:
        lireKodi(racine, contexte, lues);
        break;
    }
    Import import = assembler(format, lues, contexte, trouver, progression);
    // The mixed-encoding note is put first among the remarks.
    if (const qsizetype n = document.lignesWindows1252)
        import.remarques.prepend(
            {contexte.nom, n == 1 ? u"Encodage mêlé : 1 ligne lue en Windows-1252"_s
                                  : u"Encodage mêlé : %1 lignes lues en Windows-1252"_s.arg(n)});
    return import;
}

Import lireArchive(const ArchiveZip &archive, Contexte contexte, const TrouverFiche &trouver,
                   Progression *progression)
{
    contexte.archive = &archive;
    QString entree;
    // tellico.xml is looked for before bookcase.xml.
    for (const QString &nom : {u"tellico.xml"_s, u"bookcase.xml"_s}) {
        if (archive.contient(nom)) {
            entree = nom;
            break;
        }
    }
    if (entree.isEmpty())
        throw Erreur(u"Le fichier %1 est une archive zip sans collection Tellico "
                     u"(tellico.xml) : ce n'est pas un fichier de Tellico."_s.arg(contexte.nom));
    // The same cap as a plain file, applied to the inflated size.
    QByteArray xml = archive.lire(entree, k_tailleMaximale);
    // The root is checked again because the zip's contents are otherwise unknown.
    const QString racine = premierElement(xml);
    if (racine != u"tellico" && racine != u"bookcase")
        throw Erreur(u"Le fichier %1 n'est pas une collection Tellico : son %2 n'en est "
                     u"pas une."_s.arg(contexte.nom, entree));
    // Covers found in the archive are recorded with contexte.chemin, so copierCouvertures' reader
    // opens the archive again from that path.
    return lireDocument(std::move(xml), Format::Tellico, contexte, trouver, progression);
}

Contexte contexteDe(const QString &chemin, const LimitesCouvertures &limites)
{
    const QFileInfo info(chemin);
    // The absolute folder is the one that couvertureParChemin confines pictures to.
    return {chemin, info.fileName(), info.absolutePath(), nullptr, limites};
}

} // namespace

Import importerOctets(const QByteArray &octets, const QString &chemin, const TrouverFiche &trouver,
                      Progression *progression, const LimitesCouvertures &limites)
{
    const Contexte contexte = contexteDe(chemin, limites);
    if (octets.size() > k_tailleMaximale)
        throw Erreur(
            u"Le fichier %1 dépasse %2 Mo."_s.arg(contexte.nom).arg(k_tailleMaximale >> 20));
    // A file of blanks only counts as empty. The trimmed copy serves just this test.
    if (octets.trimmed().isEmpty())
        throw Erreur(u"Le fichier %1 est vide."_s.arg(contexte.nom));
    // Runs for zips too, where it returns Tellico. For unknown content it throws the format
    // message.
    const Format format = detecter(octets, contexte.nom);
    if (ArchiveZip::estZip(octets))
        return lireArchive(ArchiveZip(octets, contexte.nom), contexte, trouver, progression);
    return lireDocument(octets, format, contexte, trouver, progression);
}

Import importer(const QString &chemin, const TrouverFiche &trouver, Progression *progression,
                const LimitesCouvertures &limites)
{
    QFile fichier(chemin);
    const Contexte contexte = contexteDe(chemin, limites);
    if (!fichier.open(QIODevice::ReadOnly))
        throw Erreur(
            u"Le fichier %1 ne peut pas être lu : %2"_s.arg(contexte.nom, fichier.errorString()));
    // An archive is read where it lies: libzip reads its directory and the collection, not the
    // pictures beside them.
    if (ArchiveZip::estZip(fichier.peek(4))) {
        fichier.close();
        return lireArchive(ArchiveZip(chemin), contexte, trouver, progression);
    }
    // Checked before reading. One byte past the cap is read, so a file that grows in between still
    // fails the size test in importerOctets.
    if (fichier.size() > k_tailleMaximale)
        throw Erreur(
            u"Le fichier %1 dépasse %2 Mo."_s.arg(contexte.nom).arg(k_tailleMaximale >> 20));
    return importerOctets(fichier.read(k_tailleMaximale + 1), chemin, trouver, progression,
                          limites);
}

// ---------------------------------------------------------------------------------------------
// Plain text of HTML

namespace {

std::optional<char16_t> entiteNommee(QStringView nom)
{
    // Built once. A name outside this table is left as text.
    static const QHash<QString, char16_t> entites = {
        {u"amp"_s, u'&'},    {u"lt"_s, u'<'},     {u"gt"_s, u'>'},     {u"quot"_s, u'"'},
        {u"apos"_s, u'\''},  {u"nbsp"_s, u' '},   {u"eacute"_s, u'é'}, {u"egrave"_s, u'è'},
        {u"ecirc"_s, u'ê'},  {u"euml"_s, u'ë'},   {u"agrave"_s, u'à'}, {u"acirc"_s, u'â'},
        {u"ccedil"_s, u'ç'}, {u"icirc"_s, u'î'},  {u"iuml"_s, u'ï'},   {u"ocirc"_s, u'ô'},
        {u"ugrave"_s, u'ù'}, {u"ucirc"_s, u'û'},  {u"uuml"_s, u'ü'},   {u"Eacute"_s, u'É'},
        {u"Egrave"_s, u'È'}, {u"Agrave"_s, u'À'}, {u"Ccedil"_s, u'Ç'}, {u"oelig"_s, u'œ'},
        {u"laquo"_s, u'«'},  {u"raquo"_s, u'»'},  {u"rsquo"_s, u'’'},  {u"lsquo"_s, u'‘'},
        {u"ldquo"_s, u'“'},  {u"rdquo"_s, u'”'},  {u"hellip"_s, u'…'}, {u"ndash"_s, u'–'},
        {u"mdash"_s, u'—'},  {u"copy"_s, u'©'},   {u"deg"_s, u'°'},    {u"middot"_s, u'·'}};
    const auto it = entites.constFind(nom.toString());
    return it == entites.cend() ? std::nullopt : std::optional<char16_t>(*it);
}

bool balise(QStringView nom, std::initializer_list<QStringView> noms)
{
    // Tag names match regardless of case.
    return std::any_of(noms.begin(), noms.end(),
                       [&](QStringView n) { return nom.compare(n, Qt::CaseInsensitive) == 0; });
}

} // namespace

QString texteBrut(const QString &html)
{
    // Text with no markup or entity is only trimmed.
    if (!html.contains(u'<') && !html.contains(u'&'))
        return html.trimmed();
    QString sortie;
    sortie.reserve(html.size());
    // Trailing spaces are cut before each line break it adds.
    const auto finDeLigne = [&] {
        while (sortie.endsWith(u' '))
            sortie.chop(1);
        sortie += u'\n';
    };
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        // Only '<' followed by a letter, '/' or '!' opens a tag, so "a < b" keeps its '<'. A tag
        // with no closing '>' is kept as text.
        if (c == u'<' && i + 1 < html.size() &&
            (html[i + 1].isLetter() || html[i + 1] == u'/' || html[i + 1] == u'!')) {
            const qsizetype fin = html.indexOf(u'>', i + 1);
            if (fin > 0) {
                QStringView contenu = QStringView(html).sliced(i + 1, fin - i - 1);
                if (contenu.startsWith(u'/'))
                    contenu = contenu.sliced(1);
                // The name is the leading letters and digits, and attributes are ignored. A
                // comment or doctype has an empty name and is dropped without a line break.
                qsizetype n = 0;
                while (n < contenu.size() && contenu[n].isLetterOrNumber())
                    ++n;
                const QStringView nom = contenu.first(n);
                // br always breaks the line. The block tags, opening or closing, break it only
                // when the output has text and is not already at a line start.
                if (balise(nom, {u"br"}))
                    finDeLigne();
                else if (balise(nom, {u"p", u"div", u"li", u"tr", u"h1", u"h2", u"h3", u"h4",
                                      u"blockquote", u"ul", u"ol"}) &&
                         !sortie.isEmpty() && !sortie.endsWith(u'\n'))
                    finDeLigne();
                i = fin;
                continue;
            }
        }
        if (c == u'&') {
            const qsizetype fin = html.indexOf(u';', i + 1);
            // Up to nine characters between '&' and ';'. Example: "&eacute;" is 7 apart and is
            // read. An unknown or malformed entity is kept as text.
            if (fin > i + 1 && fin - i <= 10) {
                const QStringView nom = QStringView(html).sliced(i + 1, fin - i - 1);
                std::optional<char32_t> code;
                if (nom.startsWith(u'#')) {
                    bool ok = false;
                    const bool hexa = nom.size() > 1 && (nom[1] == u'x' || nom[1] == u'X');
                    // Decimal or hexadecimal. Zero, surrogates and values past U+10FFFF stay as
                    // text. Example: "&#233;" and "&#xE9;" both give é.
                    const uint valeur = nom.sliced(hexa ? 2 : 1).toUInt(&ok, hexa ? 16 : 10);
                    if (ok && valeur > 0 && valeur <= 0x10FFFF &&
                        (valeur < 0xD800 || valeur > 0xDFFF))
                        code = char32_t(valeur);
                } else if (const auto caractere = entiteNommee(nom)) {
                    code = *caractere;
                }
                if (code) {
                    // fromUcs4 writes a surrogate pair for a character above U+FFFF.
                    sortie += QString::fromUcs4(&*code, 1);
                    i = fin;
                    continue;
                }
            }
        }
        sortie += c;
    }
    // Blanks at line ends go, and never more than one empty line in a row.
    QStringList lignes = sortie.split(u'\n');
    QStringList gardees;
    for (QString &l : lignes) {
        while (l.endsWith(u' ') || l.endsWith(u'\r') || l.endsWith(u'\t'))
            l.chop(1);
        // Empty lines at the start are dropped, and a run of them is cut to one.
        if (l.isEmpty() && (gardees.isEmpty() || gardees.back().isEmpty()))
            continue;
        gardees.append(l);
    }
    while (!gardees.isEmpty() && gardees.back().isEmpty())
        gardees.removeLast();
    return gardees.join(u'\n').trimmed();
}

// ---------------------------------------------------------------------------------------------
// Covers

struct LecteurCouvertures::Archives
{
    // ouvertes owns the archives this reader opened by path. parChemin also points to archives
    // registered with utiliser, which it does not own and which must outlive the reader.
    std::vector<std::unique_ptr<ArchiveZip>> ouvertes;
    QHash<QString, const ArchiveZip *> parChemin;
};

LecteurCouvertures::LecteurCouvertures()
    : m_archives(std::make_unique<Archives>())
{
}

LecteurCouvertures::~LecteurCouvertures() = default;

void LecteurCouvertures::utiliser(const QString &chemin, const ArchiveZip &archive)
{
    m_archives->parChemin.insert(chemin, &archive);
}

const ArchiveZip &LecteurCouvertures::archive(const QString &chemin)
{
    // operator[] inserts a null slot for a new path. If ArchiveZip's constructor throws, the slot
    // stays null and the next call tries again.
    const ArchiveZip *&archive = m_archives->parChemin[chemin];
    if (!archive)
        archive = m_archives->ouvertes.emplace_back(std::make_unique<ArchiveZip>(chemin)).get();
    return *archive;
}

qint64 LecteurCouvertures::taille(const Couverture &couverture)
{
    switch (couverture.source) {
    case Couverture::Source::Aucune:
        return 0;
    case Couverture::Source::Incluse:
        return couverture.octets.size();
    case Couverture::Source::Archive:
        // The archive is opened on first use. An entry with no size gives -1, which makes examiner
        // read it whole.
        return archive(couverture.chemin).tailleAnnoncee(couverture.entree);
    case Couverture::Source::Fichier:
        return QFileInfo(couverture.chemin).size();
    }
    return -1;
}

QByteArray LecteurCouvertures::octets(const Couverture &couverture, qint64 maximum)
{
    switch (couverture.source) {
    case Couverture::Source::Aucune:
        return {};
    case Couverture::Source::Incluse:
        // Returns a prefix of the bytes held in the card's data, without reading anything.
        return couverture.octets.first(std::min<qint64>(couverture.octets.size(), maximum));
    case Couverture::Source::Archive:
        return archive(couverture.chemin).lireDebut(couverture.entree, maximum);
    case Couverture::Source::Fichier: {
        QFile fichier(couverture.chemin);
        if (!fichier.open(QIODevice::ReadOnly))
            throw Erreur(u"L'image %1 ne peut pas être lue : %2"_s.arg(
                QDir::toNativeSeparators(couverture.chemin), fichier.errorString()));
        return fichier.read(maximum);
    }
    }
    return {};
}

LimitesCouvertures limitesCouvertures(const QString &repertoire, LimitesCouvertures limites)
{
    const QStorageInfo disque(repertoire);
    if (disque.isValid() && disque.isReady())
        limites.total = std::min(limites.total, disque.bytesAvailable() / 4);
    return limites;
}

CopieCouvertures copierCouvertures(Import &import, const QString &repertoire,
                                   Progression *progression)
{
    CopieCouvertures copie;
    LecteurCouvertures lecteur;
    QDir(repertoire).mkpath(u"IMAGES_FILMS"_s);
    // Read again as they are written: a picture may have changed since the import read it.
    qint64 reste = limitesCouvertures(repertoire, import.limites).total;
    if (progression)
        progression->definirTotal(qint64(import.fiches.size()));
    for (size_t i = 0; i < import.fiches.size(); ++i) {
        if (progression)
            progression->avancer();
        TFicheFilm &fiche = *import.fiches[i];
        const Couverture &couverture = import.couvertures[i];
        if (couverture.source == Couverture::Source::Aucune)
            continue;
        const QString relatif = fiche.cheminImage();
        // Backslashes in the card's relative path become slashes.
        const QString fichier = repertoire + u'/' + QString(relatif).replace(u'\\', u'/');
        try {
            // An existing file is never overwritten: it counts as a failure for this card.
            if (QFileInfo::exists(fichier))
                throw Erreur(u"%1 existe déjà"_s.arg(relatif));
            const Examen examen =
                examiner(lecteur, couverture, import.limites.parCouverture, reste, true);
            if (!examen.refus.isEmpty())
                throw Erreur(examen.refus);
            // The card's path already ends with the extension chosen at import, so a picture that
            // now reads as another type is refused.
            if (examen.extension.compare(Edition::extension(relatif), Qt::CaseInsensitive) != 0)
                throw Erreur(nonCopiee(u"l'image a changé depuis la lecture"_s));
            FichierEntier::ecrire(fichier, examen.octets);
            // Only covers actually written use up room.
            reste -= examen.taille;
            copie.ecrits.append(relatif);
        } catch (const Erreur &erreur) {
            copie.echecs.append({fiche.titreFrancais(), erreur.texte()});
            // On any failure the card's image path is set to "-".
            fiche.setCheminImage(u"-"_s);
        }
    }
    return copie;
}

} // namespace AutresCatalogues
