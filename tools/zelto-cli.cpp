// Zelto's command-line program: works on model bundles without the desktop program.
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QTextStream(stdout) << "zelto-cli " << ZELTO_VERSION << "\n";
  return 0;
}
