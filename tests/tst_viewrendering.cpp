/*
 * Checks, row by row, that IsSoftwareRasterizer tells renderer strings of rasterizers that draw on
 * the processor apart from strings of hardware drivers and of virtual machines that pass drawing
 * to the host. The data function pairs each string with the expected answer, and the test function
 * compares the call against it.
 */
#include "platform/viewrendering.h"

#include <QTest>

class TestViewRendering : public QObject
{
    Q_OBJECT
private slots:
    void softwareRasterizer_data();
    void softwareRasterizer();
};

// The GPU rows that mention LLVM show that the word alone must not decide the answer.
void TestViewRendering::softwareRasterizer_data()
{
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("onProcessor");
    QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
    QTest::newRow("softpipe") << QByteArray("softpipe") << true;
    QTest::newRow("swrast") << QByteArray("Software Rasterizer") << true;
    QTest::newRow("OpenSWR") << QByteArray("SWR (LLVM 12.0.0, 256 bits)") << true;
    // GPU drivers built with LLVM name it too.
    QTest::newRow("AMD") << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)") << false;
    QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
    QTest::newRow("NVIDIA") << QByteArray("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2") << false;
    // Virtual machines that pass drawing on to the host's GPU.
    QTest::newRow("virgl") << QByteArray("virgl (AMD Radeon RX 580 Series)") << false;
    QTest::newRow("VMware") << QByteArray("SVGA3D; build: RELEASE;  LLVM;") << false;
}

void TestViewRendering::softwareRasterizer()
{
    QFETCH(QByteArray, renderer);
    QFETCH(bool, onProcessor);
    QCOMPARE(IsSoftwareRasterizer(renderer), onProcessor);
}

// No application object is created for these rows.
QTEST_APPLESS_MAIN(TestViewRendering)
#include "tst_viewrendering.moc"
