/*
 * Builds the Portuguese sentence that tells a shopper a product's description, price, unit and
 * label data in words. frase is the main entry: it shortens the description, has descricaoFalada
 * expand the units and abbreviations in it, and adds the amounts from valorPorExtenso, the weight
 * and the date. Numbers are put into words by inteiro, which covers 0 to 999999, so quantidade and
 * valorPorExtenso check their range first and return nullopt for what cannot be said. The word
 * tables and patterns are built once and never change, so calls share no other state.
 */
#include "core/leitura_preco.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

const char* const kUnidades[] = {"zero",   "um",        "dois",      "três",    "quatro",
                                 "cinco",  "seis",      "sete",      "oito",    "nove",
                                 "dez",    "onze",      "doze",      "treze",   "quatorze",
                                 "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// Indexed by the tens digit. The first two places are blank because ate999 reads this table only
// from 20 up.
const char* const kDezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
// Indexed by the hundreds digit. "cento" serves 101 to 199; exactly 100 is "cem" and is handled in
// ate999.
const char* const kCentenas[] = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

QString palavra(const char* texto) {
    return QString::fromUtf8(texto);
}

// 1 to 999.
QString ate999(int n) {
    if (n == 100)
        return QStringLiteral("cem");
    // 742 gives "setecentos", "quarenta" and "dois", joined as "setecentos e quarenta e dois".
    // Zero would give an empty string, so inteiro answers 0 itself and calls this only for a part
    // above zero.
    QStringList partes;
    if (n >= 100)
        partes << palavra(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << palavra(kDezenas[resto / 10]);
        if (resto % 10)
            partes << palavra(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << palavra(kUnidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

// 0 to 999999. After "mil" comes "e" only before a number below a hundred or a round
// hundred: "mil e um", "mil e duzentos", but "mil duzentos e trinta".
QString inteiro(int n) {
    if (n == 0)
        return QStringLiteral("zero");
    // ate999 serves twice, for the thousands and for the rest: 12345 splits into 12 and 345 and
    // becomes "doze mil trezentos e quarenta e cinco". From 1000000 up the thousands would index
    // past kCentenas.
    const int milhares = n / 1000;
    const int resto = n % 1000;
    QString texto;
    if (milhares > 0)
        texto = milhares == 1 ? QStringLiteral("mil") : ate999(milhares) + QStringLiteral(" mil");
    if (resto > 0) {
        if (!texto.isEmpty())
            texto +=
                (resto < 100 || resto % 100 == 0) ? QStringLiteral(" e ") : QStringLiteral(" ");
        texto += ate999(resto);
    }
    return texto;
}

// The same number for a feminine noun: "uma", "duas", "duzentas" ("uma unidade", "duas
// caixas", "duzentas unidades").
QString feminino(const QString& numero) {
    // Works on finished words, so "duzentos e vinte e dois" becomes "duzentas e vinte e duas".
    // "cento" and "mil" match no case and stay as they are.
    QStringList palavras = numero.split(QLatin1Char(' '));
    for (QString& p : palavras) {
        if (p == QLatin1String("um"))
            p = QStringLiteral("uma");
        else if (p == QLatin1String("dois"))
            p = QStringLiteral("duas");
        else if (p.endsWith(QLatin1String("entos")))
            p.replace(p.size() - 5, 5, QStringLiteral("entas"));
    }
    return palavras.join(QLatin1Char(' '));
}

struct Unidade {
    const char* singular;
    const char* plural;
    bool feminina;
    // For kilos and litres a fraction is said in grams and millilitres.
    const char* menor = nullptr;
};

// Units written after a quantity, by their lower-case abbreviation.
const QHash<QString, Unidade>& unidadesDeQuantidade() {
    // Keys are lower case because descricaoFalada lowers the matched text first. Each unit in its
    // comNumero pattern needs a key here, or value() would return null words and the unit would go
    // unsaid. Entries with three fields leave menor null, which sends fractions other than a half
    // to the "vírgula" form in quantidade.
    static const QHash<QString, Unidade> u{
        {QStringLiteral("kg"), {"quilo", "quilos", false, "grama"}},
        {QStringLiteral("kgs"), {"quilo", "quilos", false, "grama"}},
        {QStringLiteral("g"), {"grama", "gramas", false}},
        {QStringLiteral("gr"), {"grama", "gramas", false}},
        {QStringLiteral("grs"), {"grama", "gramas", false}},
        {QStringLiteral("mg"), {"miligrama", "miligramas", false}},
        {QStringLiteral("l"), {"litro", "litros", false, "mililitro"}},
        {QStringLiteral("lt"), {"litro", "litros", false, "mililitro"}},
        {QStringLiteral("lts"), {"litro", "litros", false, "mililitro"}},
        {QStringLiteral("ml"), {"mililitro", "mililitros", false}},
        {QStringLiteral("m"), {"metro", "metros", false}},
        {QStringLiteral("mt"), {"metro", "metros", false}},
        {QStringLiteral("mts"), {"metro", "metros", false}},
        {QStringLiteral("cm"), {"centímetro", "centímetros", false}},
        {QStringLiteral("mm"), {"milímetro", "milímetros", false}},
        {QStringLiteral("m2"), {"metro quadrado", "metros quadrados", false}},
        {QStringLiteral("m²"), {"metro quadrado", "metros quadrados", false}},
        {QStringLiteral("m3"), {"metro cúbico", "metros cúbicos", false}},
        {QStringLiteral("m³"), {"metro cúbico", "metros cúbicos", false}},
        {QStringLiteral("un"), {"unidade", "unidades", true}},
        {QStringLiteral("und"), {"unidade", "unidades", true}},
        {QStringLiteral("unid"), {"unidade", "unidades", true}},
        {QStringLiteral("unids"), {"unidade", "unidades", true}},
        {QStringLiteral("cx"), {"caixa", "caixas", true}},
        {QStringLiteral("pct"), {"pacote", "pacotes", false}},
        {QStringLiteral("pc"), {"peça", "peças", true}},
        {QStringLiteral("pç"), {"peça", "peças", true}},
        {QStringLiteral("pcs"), {"peça", "peças", true}},
        {QStringLiteral("dz"), {"dúzia", "dúzias", true}},
        {QStringLiteral("fd"), {"fardo", "fardos", false}},
        {QStringLiteral("sc"), {"saco", "sacos", false}},
        {QStringLiteral("rl"), {"rolo", "rolos", false}},
        {QStringLiteral("w"), {"watt", "watts", false}},
        {QStringLiteral("v"), {"volt", "volts", false}},
        {QStringLiteral("%"), {"por cento", "por cento", false}},
    };
    return u;
}

// Units that ERPs write on their own in a description; single letters are left alone
// ("Camiseta M" is a size, not a metre).
const QHash<QString, QString>& unidadesSozinhas() {
    // The keys have to match the units in the sozinha pattern of descricaoFalada; one missing here
    // would be replaced by an empty string.
    static const QHash<QString, QString> u{
        {QStringLiteral("un"), QStringLiteral("unidade")},
        {QStringLiteral("und"), QStringLiteral("unidade")},
        {QStringLiteral("unid"), QStringLiteral("unidade")},
        {QStringLiteral("kg"), QStringLiteral("quilo")},
        {QStringLiteral("cx"), QStringLiteral("caixa")},
        {QStringLiteral("pct"), QStringLiteral("pacote")},
        {QStringLiteral("fd"), QStringLiteral("fardo")},
        {QStringLiteral("dz"), QStringLiteral("dúzia")},
        {QStringLiteral("lt"), QStringLiteral("litro")},
        {QStringLiteral("pç"), QStringLiteral("peça")},
    };
    return u;
}

QString numeroPara(int n, bool feminina) {
    const QString t = inteiro(n);
    return feminina ? feminino(t) : t;
}

// Zero takes the plural: "zero quilos", "um quilo", "dois quilos".
QString comUnidade(int n, const Unidade& u) {
    return numeroPara(n, u.feminina) + QLatin1Char(' ') +
           palavra(n >= 2 || n == 0 ? u.plural : u.singular);
}

// "5" "kg" -> "cinco quilos"; "1,5" "l" -> "um litro e meio"; "0,75" "l" -> "setecentos e
// cinquenta mililitros"; "2,3" "m" -> "dois vírgula três metros". None when the number is
// too large to say.
std::optional<QString> quantidade(QString numero, const Unidade& u) {
    // "1.000" is a thousand; "1.5" and "1,5" are one and a half.
    static const QRegularExpression milhar(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    // Grouping dots go first. Were every dot turned into a comma straight away, "1.000" would
    // become "1,000", a one with a zero fraction, and be said as one unit.
    if (milhar.match(numero).hasMatch())
        numero.remove(QLatin1Char('.'));
    numero.replace(QLatin1Char('.'), QLatin1Char(','));
    const QString inteira = numero.section(QLatin1Char(','), 0, 0);
    const QString fracao = numero.section(QLatin1Char(','), 1);
    bool ok = false;
    const int n = inteira.toInt(&ok);
    // A refused quantity stays as written in the description. toInt also fails on a number too
    // long for an int, and that is refused here as well.
    if (!ok || n > 999999 || fracao.size() > 3)
        return std::nullopt;
    if (fracao.isEmpty() || fracao.count(QLatin1Char('0')) == fracao.size())
        return comUnidade(n, u);
    const QString meio = palavra(u.feminina ? "meia" : "meio");
    // Only a bare "5" is a half: "0,5" kg is "meio quilo" and "1,5" kg "um quilo e meio", while
    // "1,50" goes on to grams as "um quilo e quinhentos gramas".
    if (fracao == QLatin1String("5")) {
        if (n == 0)
            return meio + QLatin1Char(' ') + palavra(u.singular);
        return comUnidade(n, u) + QStringLiteral(" e ") + meio;
    }
    if (u.menor) {
        // Thousandths of a kilo or a litre.
        const int milesimos = (fracao + QStringLiteral("00")).left(3).toInt();
        const QString resto = numeroPara(milesimos, false) + QLatin1Char(' ') + palavra(u.menor) +
                              (milesimos >= 2 ? QStringLiteral("s") : QString());
        return n == 0 ? resto : comUnidade(n, u) + QStringLiteral(" e ") + resto;
    }
    // Zeros after the comma are said one by one: "1,05" is "um vírgula zero cinco".
    QString depois;
    int i = 0;
    while (i < fracao.size() - 1 && fracao.at(i) == QLatin1Char('0')) {
        depois += QStringLiteral("zero ");
        ++i;
    }
    depois += inteiro(fracao.mid(i).toInt());
    // The unit stays singular below two: "1,25" m is "um vírgula vinte e cinco metro".
    return numeroPara(n, u.feminina) + QStringLiteral(" vírgula ") + depois + QLatin1Char(' ') +
           palavra(n >= 2 ? u.plural : u.singular);
}

}  // namespace

namespace LeituraPreco {

// Works in three passes, each rebuilding the text. Numbers with units go first: if lone units were
// expanded before them, "5 kg" would be "5 quilo" and no longer match. "Arroz 5kg c/ 2un" ends as
// "Arroz cinco quilos com duas unidades". Numbers without a unit stay as digits.
QString descricaoFalada(const QString& descricao) {
    QString texto = descricao.simplified();
    // A quantity and its unit, together or a blank apart, not inside a longer word.
    static const QRegularExpression comNumero(
        QStringLiteral("(?<![\\p{L}\\d])(\\d+(?:[.,]\\d+)*)\\s?"
                       "(kgs?|grs?|g|mg|lts?|l|ml|mts?|m[23²³]?|cm|mm|und|unids?|un|cx|pct|pcs|pc|"
                       "pç|dz|fd|sc|rl|w|v|%)(?![\\p{L}\\d])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Output collects here while texto stays untouched, so match positions remain valid. desde
    // marks the first character not copied yet.
    QString falado;
    qsizetype desde = 0;
    for (auto it = comNumero.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const Unidade u = unidadesDeQuantidade().value(m.captured(2).toLower());
        const std::optional<QString> dito = quantidade(m.captured(1), u);
        // desde stays put, so the quantity is copied as written with the next piece of text.
        if (!dito)
            continue;
        falado += texto.mid(desde, m.capturedStart() - desde) + *dito;
        desde = m.capturedEnd();
    }
    texto = falado + texto.mid(desde);

    // Lone units become singular words with no number: "Queijo kg" is read as "Queijo quilo".
    static const QRegularExpression sozinha(
        QStringLiteral("(?<![\\p{L}\\d])(unid|und|un|kg|cx|pct|fd|dz|lt|pç)(?![\\p{L}\\d])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    falado.clear();
    desde = 0;
    for (auto it = sozinha.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        falado += texto.mid(desde, m.capturedStart() - desde) +
                  unidadesSozinhas().value(m.captured(1).toLower());
        desde = m.capturedEnd();
    }
    texto = falado + texto.mid(desde);

    // Takes the blanks after the slash along and adds one of its own, so "s/açúcar" and "s/
    // açúcar" both give "sem açúcar". The lookbehind leaves a longer word ending in one of these
    // letters intact.
    static const QRegularExpression barra(
        QStringLiteral("(?<![\\p{L}\\d])([csp])/\\s*"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    falado.clear();
    desde = 0;
    for (auto it = barra.globalMatch(texto); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QChar c = m.captured(1).at(0).toLower();
        falado += texto.mid(desde, m.capturedStart() - desde) +
                  (c == QLatin1Char('c')   ? QStringLiteral("com ")
                   : c == QLatin1Char('s') ? QStringLiteral("sem ")
                                           : QStringLiteral("para "));
        desde = m.capturedEnd();
    }
    return (falado + texto.mid(desde)).simplified();
}

QString naoEncontrado() {
    return QStringLiteral("Produto não encontrado");
}

std::optional<QString> valorPorExtenso(double valor) {
    // NaN and infinity have no defined conversion to an integer, so they are turned away before
    // rounding.
    if (!std::isfinite(valor))
        return std::nullopt;
    // Rounding to whole cents absorbs binary error: 18.9 gives 1890, then 18 and 90, "dezoito
    // reais e noventa centavos".
    const qint64 total = qRound64(valor * 100);
    // The top is 999999 reais and 99 centavos, the most inteiro can say.
    if (total < 0 || total > 99999999)
        return std::nullopt;
    const int reais = int(total / 100);
    const int centavos = int(total % 100);
    const QString r =
        reais == 1 ? QStringLiteral("um real") : inteiro(reais) + QStringLiteral(" reais");
    const QString c = centavos == 1 ? QStringLiteral("um centavo")
                                    : inteiro(centavos) + QStringLiteral(" centavos");
    // Tested before the zero reais case, so a price of 0 is "zero reais" and 0.05 is "cinco
    // centavos".
    if (centavos == 0)
        return r;
    if (reais == 0)
        return c;
    return r + QStringLiteral(" e ") + c;
}

namespace {

struct UnidadeDeVenda {
    const char* palavra;
    bool feminina;
};

// The units of sale ERPs send, by their upper-case abbreviation.
const QHash<QString, UnidadeDeVenda>& unidadesDeVenda() {
    static const QHash<QString, UnidadeDeVenda> nomes{
        {QStringLiteral("UN"), {"unidade", true}},
        {QStringLiteral("UND"), {"unidade", true}},
        {QStringLiteral("UNI"), {"unidade", true}},
        {QStringLiteral("UNID"), {"unidade", true}},
        {QStringLiteral("KG"), {"quilo", false}},
        {QStringLiteral("KGS"), {"quilo", false}},
        {QStringLiteral("G"), {"grama", false}},
        {QStringLiteral("GR"), {"grama", false}},
        {QStringLiteral("L"), {"litro", false}},
        {QStringLiteral("LT"), {"litro", false}},
        {QStringLiteral("LTS"), {"litro", false}},
        {QStringLiteral("ML"), {"mililitro", false}},
        {QStringLiteral("M"), {"metro", false}},
        {QStringLiteral("MT"), {"metro", false}},
        {QStringLiteral("M2"), {"metro quadrado", false}},
        {QStringLiteral("M3"), {"metro cúbico", false}},
        {QStringLiteral("CX"), {"caixa", true}},
        {QStringLiteral("FD"), {"fardo", false}},
        {QStringLiteral("PC"), {"peça", true}},
        {QStringLiteral("PÇ"), {"peça", true}},
        {QStringLiteral("PCT"), {"pacote", false}},
        {QStringLiteral("PT"), {"pote", false}},
        {QStringLiteral("DZ"), {"dúzia", true}},
        {QStringLiteral("SC"), {"saco", false}},
        {QStringLiteral("LA"), {"lata", true}},
        {QStringLiteral("GL"), {"galão", false}},
        {QStringLiteral("RL"), {"rolo", false}},
        {QStringLiteral("BD"), {"bandeja", true}},
        {QStringLiteral("CJ"), {"conjunto", false}},
        {QStringLiteral("FR"), {"frasco", false}},
        {QStringLiteral("TB"), {"tubo", false}},
        {QStringLiteral("CT"), {"cartela", true}},
        {QStringLiteral("KIT"), {"kit", false}},
        {QStringLiteral("PAR"), {"par", false}},
    };
    return nomes;
}

// Ignores case and outer blanks, so " kg " finds KG. The pointer stays valid because the table is
// static and never modified; null means the unit is unknown.
const UnidadeDeVenda* unidadeDeVenda(const QString& unidade) {
    const auto& nomes = unidadesDeVenda();
    const auto it = nomes.constFind(unidade.trimmed().toUpper());
    return it == nomes.cend() ? nullptr : &*it;
}

// The description cut to about what a shopper listens to: ERP descriptions run up to 120
// characters, and a voice reading them all keeps the price waiting.
QString descricaoCurta(const QString& descricao) {
    QString texto = descricao.simplified();
    if (texto.size() <= kMaxDescricaoFalada)
        return texto;
    // At the last blank that keeps a whole word; a single word that long is cut hard.
    const qsizetype corte = texto.lastIndexOf(QLatin1Char(' '), kMaxDescricaoFalada);
    // The search includes the blank right at the limit, so a word that ends exactly there
    // survives. No blank at all gives -1.
    texto.truncate(corte > 0 ? corte : kMaxDescricaoFalada);
    // A dangling separator would be read as a word ("Arroz -").
    static const QRegularExpression sobra(QStringLiteral("[\\s\\-/,;:.(+&]+$"));
    texto.remove(sobra);
    return texto;
}

// "0,742" kg as said: a weight from the label, at most to the gram.
std::optional<QString> pesoFalado(double kg) {
    if (!std::isfinite(kg) || kg <= 0 || kg >= 1000000)
        return std::nullopt;
    // Three decimals are grams: 0.5 goes through "0.500", "0.5" and "0,5" and is said as "meio
    // quilo". The stripping of "10.000" stops at the dot, so 10 keeps its own zero.
    QString numero = QString::number(kg, 'f', 3);
    while (numero.endsWith(QLatin1Char('0')))
        numero.chop(1);
    if (numero.endsWith(QLatin1Char('.')))
        numero.chop(1);
    // 0.0004 is written "0.000" and ends here, so a weight of zero is not said.
    if (numero == QLatin1String("0"))
        return std::nullopt;
    // A dot would read as a thousands separator.
    numero.replace(QLatin1Char('.'), QLatin1Char(','));
    return quantidade(numero, unidadesDeQuantidade().value(QStringLiteral("kg")));
}

const char* const kMeses[] = {"janeiro",  "fevereiro", "março",    "abril",
                              "maio",     "junho",     "julho",    "agosto",
                              "setembro", "outubro",   "novembro", "dezembro"};

// "16/12/2026" as said: "dezesseis de dezembro de dois mil e vinte e seis"; the first of a
// month is "primeiro".
QString dataFalada(const QDate& data) {
    // Needs a valid date: an invalid one has month 0 and would index before the start of kMeses.
    // frase checks this first.
    const QString dia = data.day() == 1 ? QStringLiteral("primeiro") : inteiro(data.day());
    return dia + QStringLiteral(" de ") + palavra(kMeses[data.month() - 1]) +
           QStringLiteral(" de ") + inteiro(data.year());
}

}  // namespace

QString unidadeFalada(const QString& unidade) {
    const UnidadeDeVenda* u = unidadeDeVenda(unidade);
    return u ? palavra(u->palavra) : unidade.trimmed();
}

QString porUnidade(const QString& unidade) {
    const UnidadeDeVenda* u = unidadeDeVenda(unidade);
    if (!u)
        return unidade.trimmed();
    // "KG" gives "o quilo" and "CX" gives "a caixa".
    return palavra(u->feminina ? "a " : "o ") + palavra(u->palavra);
}

std::optional<QString> frase(const QString& descricao, double preco, const QString& unidade,
                             const Etiqueta& etiqueta) {
    // Without a sayable price there is no sentence at all; a total or weight that cannot be said
    // is only left out.
    const std::optional<QString> valor = valorPorExtenso(preco);
    if (!valor)
        return std::nullopt;
    QStringList partes;
    // Cut first, then expanded, so the limit counts characters as written and the spoken text can
    // run longer.
    const QString d = descricaoFalada(descricaoCurta(descricao));
    if (!d.isEmpty())
        partes << d;
    // What the shopper pays comes first, then the price it was worked out from.
    if (etiqueta.total) {
        if (const std::optional<QString> total = valorPorExtenso(*etiqueta.total))
            partes << QStringLiteral("total ") + *total;
    }
    // The price per unit of sale: "dezoito reais e noventa centavos o quilo"; a unit
    // nobody knows stands apart, as written.
    const QString u = porUnidade(unidade);
    if (unidadeDeVenda(unidade)) {
        partes << *valor + QLatin1Char(' ') + u;
    } else {
        partes << *valor;
        if (!u.isEmpty())
            partes << u;
    }
    if (etiqueta.pesoKg) {
        if (const std::optional<QString> peso = pesoFalado(*etiqueta.pesoKg))
            partes << QStringLiteral("peso ") + *peso;
    }
    if (etiqueta.consumirAte && etiqueta.consumirAte->isValid())
        partes << QStringLiteral("consumir até ") + dataFalada(*etiqueta.consumirAte);
    // For "Queijo Prato" at 39.90 per KG, total 29.61 and weight 0.742: "Queijo Prato, total vinte
    // e nove reais e sessenta e um centavos, trinta e nove reais e noventa centavos o quilo, peso
    // setecentos e quarenta e dois gramas".
    return partes.join(QStringLiteral(", "));
}

}  // namespace LeituraPreco
