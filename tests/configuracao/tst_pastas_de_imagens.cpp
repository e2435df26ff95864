/*
 * Passes made-up mount lists to atalhosDeUnidades and compares the names and folders of the
 * shortcuts it returns, so no real drive is needed. Each mount gives a path, a label, a file
 * system and a flag, and the rows vary these to show which combinations are kept.
 */
#include "configuracao/customizacao/pastas_de_imagens.h"

#include <QTest>
#include <QUrl>

Q_DECLARE_METATYPE(QList<UnidadeMontada>)

class TstPastasDeImagens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The mounts of a store PC: the picker offers the pen drives a person plugged in, by
    // their label or as "Pen drive", and none of the system's own mounts.
    void atalhosDeUnidades_data() {
        QTest::addColumn<QList<UnidadeMontada>>("unidades");
        QTest::addColumn<QStringList>("nomes");
        QTest::addColumn<QStringList>("pastas");
        QTest::newRow("labelled stick under /media")
            << QList<UnidadeMontada>{{"/media/loja/BANNERS", "BANNERS", "vfat", true}}
            << QStringList{"BANNERS"} << QStringList{"/media/loja/BANNERS"};
        // A label of only a space counts as none. The second unlabelled stick gets a number, so
        // the two names differ.
        QTest::newRow("sticks without a label")
            << QList<UnidadeMontada>{{"/media/loja/1A2B-3C4D", "", "vfat", true},
                                     {"/run/media/loja/5E6F-7A8B", " ", "exfat", true}}
            << QStringList{"Pen drive", "Pen drive 2"}
            << QStringList{"/media/loja/1A2B-3C4D", "/run/media/loja/5E6F-7A8B"};
        // A label does not save /mnt/dados. The next row keeps /mnt/usb, whose flag is true, so
        // being under /mnt does not rule a mount out.
        QTest::newRow("system mounts under /mnt")
            << QList<UnidadeMontada>{{"/mnt/dados", "dados", "ext4", false},
                                     {"/mnt/wsl", "", "tmpfs", false},
                                     {"/mnt/rede", "", "cifs", false}}
            << QStringList{} << QStringList{};
        QTest::newRow("removable disk under /mnt")
            << QList<UnidadeMontada>{{"/mnt/usb", "", "vfat", true}} << QStringList{"Pen drive"}
            << QStringList{"/mnt/usb"};
        // The flag alone is not enough either: /media/cdrom has it set and is still left out.
        QTest::newRow("the system's own")
            << QList<UnidadeMontada>{{"/", "", "ext4", false},
                                     {"/boot/efi", "", "vfat", false},
                                     {"/run/media/loja", "", "tmpfs", false},
                                     {"/media/cdrom", "", "squashfs", true}}
            << QStringList{} << QStringList{};
    }
    void atalhosDeUnidades() {
        QFETCH(QList<UnidadeMontada>, unidades);
        QFETCH(QStringList, nomes);
        QFETCH(QStringList, pastas);
        QStringList nomesVistos;
        QStringList pastasVistas;
        // The :: is needed because this slot has the same name and would hide the free function.
        const QVariantList atalhos = ::atalhosDeUnidades(unidades);
        for (const QVariant& a : atalhos) {
            nomesVistos << a.toMap().value(QStringLiteral("nome")).toString();
            // toLocalFile gives an empty string for a URL without the file scheme, so a bare path
            // in "pasta" would fail the comparison below.
            pastasVistas << a.toMap().value(QStringLiteral("pasta")).toUrl().toLocalFile();
        }
        // List comparison covers length and order, so an extra or misplaced shortcut fails too.
        QCOMPARE(nomesVistos, nomes);
        QCOMPARE(pastasVistas, pastas);
    }
};

// No application object is created; the function under test works on plain values.
QTEST_APPLESS_MAIN(TstPastasDeImagens)
#include "tst_pastas_de_imagens.moc"
