#include "core/leitura_preco.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace {

const char* const kUnidades[] = {"zero",   "um",        "dois",      "três",    "quatro",
                                 "cinco",  "seis",      "sete",      "oito",    "nove",
                                 "dez",    "onze",      "doze",      "treze",   "quatorze",
                                 "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char* const kDezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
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

}  // namespace

namespace LeituraPreco {

std::optional<QString> valorPorExtenso(double valor) {
    if (!std::isfinite(valor))
        return std::nullopt;
    const qint64 total = qRound64(valor * 100);
    if (total < 0 || total > 99999999)
        return std::nullopt;
    const int reais = int(total / 100);
    const int centavos = int(total % 100);
    const QString r =
        reais == 1 ? QStringLiteral("um real") : inteiro(reais) + QStringLiteral(" reais");
    const QString c = centavos == 1 ? QStringLiteral("um centavo")
                                    : inteiro(centavos) + QStringLiteral(" centavos");
    if (centavos == 0)
        return r;
    if (reais == 0)
        return c;
    return r + QStringLiteral(" e ") + c;
}

QString unidadeFalada(const QString& unidade) {
    static const QHash<QString, QString> nomes{
        {QStringLiteral("UN"), QStringLiteral("unidade")},
        {QStringLiteral("UND"), QStringLiteral("unidade")},
        {QStringLiteral("UNID"), QStringLiteral("unidade")},
        {QStringLiteral("KG"), QStringLiteral("quilo")},
        {QStringLiteral("G"), QStringLiteral("grama")},
        {QStringLiteral("GR"), QStringLiteral("grama")},
        {QStringLiteral("L"), QStringLiteral("litro")},
        {QStringLiteral("LT"), QStringLiteral("litro")},
        {QStringLiteral("ML"), QStringLiteral("mililitro")},
        {QStringLiteral("M"), QStringLiteral("metro")},
        {QStringLiteral("MT"), QStringLiteral("metro")},
        {QStringLiteral("M2"), QStringLiteral("metro quadrado")},
        {QStringLiteral("M3"), QStringLiteral("metro cúbico")},
        {QStringLiteral("CX"), QStringLiteral("caixa")},
        {QStringLiteral("FD"), QStringLiteral("fardo")},
        {QStringLiteral("PC"), QStringLiteral("peça")},
        {QStringLiteral("PÇ"), QStringLiteral("peça")},
        {QStringLiteral("PCT"), QStringLiteral("pacote")},
        {QStringLiteral("PT"), QStringLiteral("pacote")},
        {QStringLiteral("DZ"), QStringLiteral("dúzia")},
        {QStringLiteral("SC"), QStringLiteral("saco")},
        {QStringLiteral("LA"), QStringLiteral("lata")},
        {QStringLiteral("GL"), QStringLiteral("galão")},
        {QStringLiteral("RL"), QStringLiteral("rolo")},
        {QStringLiteral("BD"), QStringLiteral("bandeja")},
        {QStringLiteral("CJ"), QStringLiteral("conjunto")},
        {QStringLiteral("KIT"), QStringLiteral("kit")},
        {QStringLiteral("PAR"), QStringLiteral("par")},
    };
    const QString chave = unidade.trimmed().toUpper();
    return nomes.value(chave, unidade.trimmed());
}

std::optional<QString> frase(const QString& descricao, double preco, const QString& unidade) {
    const std::optional<QString> valor = valorPorExtenso(preco);
    if (!valor)
        return std::nullopt;
    QStringList partes;
    const QString d = descricao.simplified();
    if (!d.isEmpty())
        partes << d;
    partes << *valor;
    const QString u = unidadeFalada(unidade);
    if (!u.isEmpty())
        partes << u;
    return partes.join(QStringLiteral(", "));
}

}  // namespace LeituraPreco
