/*
 * Converts a customization record to a database row and back. toMap appends the record's own
 * columns to those of its shared base, and fromMap reads the same names again, so a column renamed
 * in one alone no longer round-trips. Flags are stored as 0 or 1 and enumerations as their integer
 * value.
 */
#include "core/customizacao_repository_local.h"

Row CustomizacaoRepositoryLocal::toMap(const CustomizacaoModel& r) const {
    Row row = baseToMap(r.base);
    row << qMakePair(QStringLiteral("cor_primaria"), QVariant(r.corPrimaria))
        << qMakePair(QStringLiteral("cor_secundaria"), QVariant(r.corSecundaria))
        << qMakePair(QStringLiteral("tempo_imagem"), QVariant(r.tempoImagem))
        << qMakePair(QStringLiteral("ler_preco_em_voz"), QVariant(r.lerPrecoEmVoz ? 1 : 0))
        << qMakePair(QStringLiteral("etiqueta_ativa"), QVariant(r.etiqueta.ativo ? 1 : 0))
        << qMakePair(QStringLiteral("etiqueta_digitos_codigo"), QVariant(r.etiqueta.digitosCodigo))
        << qMakePair(QStringLiteral("etiqueta_valor"), QVariant(int(r.etiqueta.valor)))
        << qMakePair(QStringLiteral("etiqueta_chave"), QVariant(int(r.etiqueta.chave)));
    return row;
}

CustomizacaoModel CustomizacaoRepositoryLocal::fromMap(const QVariantMap& row) const {
    CustomizacaoModel m;
    m.base = baseFromMap(row);
    m.corPrimaria = integerColumn(row, QStringLiteral("cor_primaria"));
    m.corSecundaria = integerColumn(row, QStringLiteral("cor_secundaria"));
    m.tempoImagem = int(integerColumn(row, QStringLiteral("tempo_imagem")));
    m.lerPrecoEmVoz = integerColumn(row, QStringLiteral("ler_preco_em_voz")) != 0;
    // A value this build does not know (a hand-edited file) falls back to the default.
    m.etiqueta.ativo = integerColumn(row, QStringLiteral("etiqueta_ativa")) != 0;
    const qint64 digitos = integerColumn(row, QStringLiteral("etiqueta_digitos_codigo"));
    // The range is tested on the 64-bit value, before narrowing, so a huge number cannot wrap into
    // it. A stored 5 is taken; a 7 leaves the value the model was constructed with.
    if (digitos >= 4 && digitos <= 6)
        m.etiqueta.digitosCodigo = int(digitos);
    // Any number other than 1, a 0 included, keeps the model's initial choice.
    if (integerColumn(row, QStringLiteral("etiqueta_valor")) == 1)
        m.etiqueta.valor = LayoutEtiquetaBalanca::Valor::pesoKg;
    if (integerColumn(row, QStringLiteral("etiqueta_chave")) == 1)
        m.etiqueta.chave = LayoutEtiquetaBalanca::Chave::codigoValorZerado;
    return m;
}
