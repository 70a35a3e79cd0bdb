// The experiment context: building it from a model, the meta_exp file it writes and reads back,
// the overlay of a custom_exp file, and the messages for files that cannot be used.
#include "experiment/ExperimentContext.h"

#include "ContextFixture.h"
#include "model/ModelIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder and a fresh model from MakeContextModel, so edits to the
// context or model never leak between tests.
class ExperimentContextTest : public testing::Test {
protected:
  QString Path(const QString& name) const { return dir.filePath(name); }

  // A context read in full from the given meta_exp text; message receives the load's message.
  std::unique_ptr<TExperimentContext> FullLoad(const QByteArray& text, QString& message) {
    // No Init runs before Load here, so the file is read as a complete meta_exp and its section
    // requirements apply.
    WriteFile(Path("m.meta_exp"), text);
    auto context = std::make_unique<TExperimentContext>();
    context->Load(Path("m.meta_exp"), message);
    return context;
  }

  // The context of the fixture model with a custom_exp text laid over it.
  std::unique_ptr<TExperimentContext> Overlay(const QByteArray& text, QString& message) {
    WriteFile(Path("m.custom_exp"), text);
    auto context = std::make_unique<TExperimentContext>();
    // Init comes first, so Load lays the file over a context built from the model instead of
    // reading it from scratch.
    context->Init(*model);
    context->Load(Path("m.custom_exp"), message);
    return context;
  }

  QTemporaryDir dir;
  std::unique_ptr<TModel> model = MakeContextModel();
};

QStringList ComponentNames(const TExperimentContext& c) {
  QStringList names;
  // The names keep the context's component order, which lets tests compare order as well as
  // membership.
  for (int i = 0; i < c.ComponentCount(); ++i) names << c.Component(i)->Name;
  return names;
}

// ---- Building from a model ----

TEST_F(ExperimentContextTest, InitTakesTheModelsComponentsInKindOrder) {
  TExperimentContext context;
  context.Init(*model);
  EXPECT_EQ(context.ModelName(), "Decay");
  EXPECT_EQ(context.ModelVersion(), "2.1");
  EXPECT_EQ(context.ModelDateTime(), "2024-05-01 (10:11:12)");
  EXPECT_EQ(context.ModelTimeUnit(), "h");
  EXPECT_EQ(context.ModelChecksum(), model->Checksum());
  // Five methods are offered, with RKqc at index 3 and BDF last at 4.
  ASSERT_EQ(context.DriverCount(), 5);
  EXPECT_EQ(context.Driver(3), "RKqc");
  EXPECT_EQ(context.Driver(4), "BDF");

  // Components come in kind order: time, the state variables, the auxiliary variable, the
  // parameters, the pseudo constant, the tabular and the special state. The comment between x2 and
  // x3 and the auxiliary function sq are left out, so there are 14.
  EXPECT_EQ(ComponentNames(context),
            QStringList({"time", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "conc", "k", "V", "half", "dose", "peak"}));
  TSymbolTable symTab;
  model->FillSymbolTable(symTab);
  // CompType by position: 1 for time and each state variable, 2 for conc, 3 for k and V, 4 for
  // half, 5 for dose and 7 for peak.
  const QList<int> types{1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 3, 4, 5, 7};
  for (int i = 0; i < context.ComponentCount(); ++i) {
    const TExpCxtComponent& c = *context.Component(i);
    EXPECT_EQ(c.CompType, types[i]) << c.Name.toStdString();
    // CompIndex is the VarIndex that the model's symbol table gives the same name.
    EXPECT_EQ(c.CompIndex, symTab.FindSymbol(c.Name)->VarIndex) << c.Name.toStdString();
    EXPECT_EQ(c.DisplayName, c.Name);
  }
  // "TIME" finds "time", so FindComponent ignores case. The time unit comes from the model's
  // MTimeUnit.
  const TExpCxtComponent& time = *context.FindComponent("TIME");
  EXPECT_EQ(time.Description, "Current time in experiment");
  EXPECT_EQ(time.UnitStr, "h");
  const TExpCxtComponent& x1 = *context.FindComponent("x1");
  EXPECT_EQ(x1.MaxValue, "max(1, 2)");
  EXPECT_EQ(x1.UnitStr, "mg");

  ASSERT_EQ(context.StateVarCount(), 7);
  EXPECT_EQ(context.StateVar(2)->Name, "x3");
  EXPECT_EQ(context.StateVar(2)->StVarIndex, 3);  // the comment does not count
  EXPECT_EQ(context.StateVar(2)->Value, "3");
  ASSERT_EQ(context.ParameterCount(), 2);  // fixed and estimated alike
  EXPECT_EQ(context.Parameter(1)->Kind, cpEstimated);
  // V, the second parameter, has ParamIndex 2, so parameter indexes count from 1.
  EXPECT_EQ(context.Parameter(1)->ParamIndex, 2);
  ASSERT_EQ(context.TabularCount(), 1);
  const TExpCxtTabular& dose = *context.Tabular(0);
  EXPECT_EQ(dose.TabIndex, 1);
  EXPECT_EQ(dose.Filename, "doses, week 1.csv");
  EXPECT_EQ(dose.ColumnNumber, 3);
  EXPECT_EQ(dose.Delimiters, "SemiColon");
  EXPECT_TRUE(dose.TreatAsOne);

  ASSERT_EQ(context.CategoryCount(), 1);
  EXPECT_EQ(context.CategoryName(0), "All");
  EXPECT_EQ(context.CategoryData(0)->Components, ComponentNames(context));
  // Only the first six state variables are shown during a run, so x7 is left out.
  EXPECT_EQ(context.ShowInSimulation(), QStringList({"x1", "x2", "x3", "x4", "x5", "x6"}));
  EXPECT_TRUE(context.DontStore().isEmpty());
  // A context built from a model defaults to Euler with end time "10".
  EXPECT_EQ(context.DefIntegrationMethod(), "Euler");
  EXPECT_EQ(context.DefEndTime(), "10");
}

TEST_F(ExperimentContextTest, InitAgainForgetsTheEarlierModel) {
  TExperimentContext context;
  context.Init(*model);
  TModel empty;
  // A second Init with an empty model leaves only time, the single "All" category and nothing
  // shown, so nothing from the first model survives.
  context.Init(empty);
  EXPECT_EQ(ComponentNames(context), QStringList({"time"}));
  EXPECT_EQ(context.StateVarCount(), 0);
  EXPECT_EQ(context.CategoryCount(), 1);
  EXPECT_TRUE(context.ShowInSimulation().isEmpty());
}

// ---- The file written ----

TEST_F(ExperimentContextTest, SavedFileHasEverySectionInOrder) {
  TExperimentContext context;
  context.Init(*model);
  // DisplayNames compares with case. "Conc" against "conc" is written, while a name equal to the
  // component name is left out.
  context.FindComponent("conc")->DisplayName = "Conc";  // differs only in case: written
  context.FindComponent("k")->DisplayName = "k";        // equal: not written
  QString message = "not run";
  context.Save(Path("m.meta_exp"), message);
  ASSERT_EQ(message, "");
  const QString crlf = QString::fromUtf8(ReadFile(Path("m.meta_exp")));
  // Equal counts of CR LF and LF mean no line ends with a bare LF.
  EXPECT_EQ(crlf.count("\r\n"), crlf.count('\n'));  // every line ends with CR LF
  EXPECT_TRUE(crlf.endsWith("\r\n"));
  const QString text = QString(crlf).replace("\r\n", "\n");

  QStringList headers;
  for (const QString& line : text.split('\n'))
    if (line.startsWith('[')) headers << line;
  // Thirteen headers in this fixed order. Only the All category exists, so no Category<name>
  // section follows [Categories].
  EXPECT_EQ(headers, QStringList({"[ZeltoODE]", "[ModelInfo]", "[Drivers]", "[RunOptions]", "[ModelComponents]",
                                  "[Descriptions]", "[DisplayNames]", "[Categories]", "[StateVariables]",
                                  "[Parameters]", "[Tabulars]", "[ShowDuringRun]", "[DontStore]"}));
  EXPECT_TRUE(text.contains("[ZeltoODE]\nVersion=1.3.4\n"));
  // BDF, offered too, is not written: the file is the one the four methods always gave.
  EXPECT_TRUE(text.contains("[Drivers]\nEuler=True\nRK4fixed=True\nRKqs=True\nRKqc=True\n[RunOptions]"));
  EXPECT_TRUE(text.contains("DuringOrEnding=During\nOutputControl=StepsBySteps\n"));
  EXPECT_TRUE(text.contains("[Categories]\nAll=All,True,True,True,True\n[StateVariables]"));
  // The CR LF in x1's description is written as a space. Only time and x1 have descriptions, so
  // only they appear.
  EXPECT_TRUE(text.contains("[Descriptions]\ntime=Current time in experiment\nx1=Amount in the gut before absorption\n"
                            "[DisplayNames]\nconc=Conc\n[Categories]"));
  // A component line holds CompIndex, CompType, minimum, maximum and unit. For time the index is
  // 0, the type is 1, both bounds are empty and the unit is h.
  EXPECT_TRUE(text.contains("time=0,1,,,h\n"));
  EXPECT_TRUE(text.contains("x1=1,1,0,\"max(1, 2)\",mg\n"));  // a comma inside a field is quoted
  // A parameter line holds ParamIndex, kind and default value. V, the estimated one, is written
  // with kind 1, and its value is quoted because of its comma.
  EXPECT_TRUE(text.contains("V=2,1,\"min(3, 4)\"\n"));
  // A tabular line holds TabIndex, IndexVar, file name, column, delimiters and TreatAsOne, with
  // the file name quoted for its comma.
  EXPECT_TRUE(text.contains("dose=1,time,\"doses, week 1.csv\",3,SemiColon,True\n"));
  EXPECT_TRUE(text.contains("[ShowDuringRun]\nx1=\nx2=\n"));
  EXPECT_TRUE(text.endsWith("[DontStore]\n"));
  EXPECT_TRUE(text.contains(QString("Checksum=%1\n").arg(model->Checksum())));
}

// A method added after the original four is written only where it is refused or chosen; a file that
// does not name it offers it.
TEST_F(ExperimentContextTest, BdfIsStoredOnlyWhereItIsRefusedOrChosen) {
  struct Case {
    const char* drivers;  // the Drivers section read
    const char* method;
    bool offered;
    const char* written;  // the Drivers section then written, up to the next section
  };
  // Case 1 names only the four methods: BDF stays offered and the Drivers section is written as
  // before. Case 2 refuses BDF: it is not offered, and BDF=False is written back. Case 3 allows
  // and chooses BDF: it is offered, no BDF line is written under Drivers, and
  // IntegrationMethod=BDF follows.
  const Case cases[] = {
      {"Euler=True\nRK4fixed=True\nRKqs=True\nRKqc=True\n", "RKqs", true,
       "[Drivers]\nEuler=True\nRK4fixed=True\nRKqs=True\nRKqc=True\n[RunOptions]\nIntegrationMethod=RKqs\n"},
      {"Euler=True\nRK4fixed=True\nRKqs=True\nRKqc=True\nBDF=False\n", "RKqs", false,
       "[Drivers]\nEuler=True\nRK4fixed=True\nRKqs=True\nRKqc=True\nBDF=False\n[RunOptions]\n"},
      {"Euler=False\nRK4fixed=False\nRKqs=True\nRKqc=True\nBDF=True\n", "BDF", true,
       "[Drivers]\nEuler=False\nRK4fixed=False\nRKqs=True\nRKqc=True\n[RunOptions]\nIntegrationMethod=BDF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drivers);
    TExperimentContext context;
    context.Init(*model);
    // RunOptions comes before Drivers in this file, so the method is read before the drivers that
    // offer it.
    WriteFile(Path("custom"), QStringLiteral("[RunOptions]\nIntegrationMethod=%1\n[Drivers]\n%2")
                                  .arg(QLatin1String(c.method), QLatin1String(c.drivers))
                                  .toLatin1());
    QString message = "not run";
    context.Load(Path("custom"), message);
    ASSERT_EQ(message, "");
    bool offered = false;
    for (int i = 0; i < context.DriverCount(); ++i) offered = offered || context.Driver(i) == "BDF";
    EXPECT_EQ(offered, c.offered);
    // RKqs and BDF both give integration type 2.
    EXPECT_EQ(context.DefIntegrationType(), 2);  // BDF is a variable-step method like RKqs
    context.Save(Path("m.meta_exp"), message);
    ASSERT_EQ(message, "");
    QFile file(Path("m.meta_exp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read as Latin-1 and CR LF is turned into LF before the sections are compared.
    const QString text = QString::fromLatin1(file.readAll()).replace("\r\n", "\n");
    EXPECT_TRUE(text.contains(QLatin1String(c.written))) << text.toStdString();
  }
}

TEST_F(ExperimentContextTest, RoundTripKeepsEveryField) {
  TExperimentContext original;
  original.Init(*model);
  // A comma in a display name and quotes in a description, unit and value test the writer's
  // quoting on the round trip.
  original.FindComponent("x2")->DisplayName = "Second, amount";
  original.FindComponent("x2")->Description = "\"quoted\"";
  original.FindComponent("peak")->UnitStr = "\"in\"";
  original.FindParameter("k")->Value = "\"1,5\"";
  // The category line mixes True/False with any case and 1/0. Its flags read False, true, 1, 0,
  // which gives state variables off, parameters and tabulars on, and outputs off. RK4fixed=0 and
  // RKqc=1 under Drivers use the same rule.
  WriteFile(Path("custom"), "[Categories]\nDoses=\"Doses, all\",False,true,1,0\n[CategoryDoses]\ndose=\nk=\n"
                            "[RunOptions]\nIntegrationMethod=RKqs\nEndTime=24\nDuringOrEnding=Ending\n"
                            "OutputControl=StepsSync\n[DontStore]\nhalf=\n[Drivers]\nEuler=False\nRK4fixed=0\n"
                            "RKqs=True\nRKqc=1\n");
  QString message = "not run";
  original.Load(Path("custom"), message);
  ASSERT_EQ(message, "");
  original.Save(Path("m.meta_exp"), message);
  ASSERT_EQ(message, "");

  TExperimentContext copy;
  copy.Load(Path("m.meta_exp"), message);
  ASSERT_EQ(message, "");
  EXPECT_EQ(copy.ModelName(), original.ModelName());
  EXPECT_EQ(copy.ModelVersion(), original.ModelVersion());
  EXPECT_EQ(copy.ModelDateTime(), original.ModelDateTime());
  EXPECT_EQ(copy.ModelTimeUnit(), original.ModelTimeUnit());
  EXPECT_EQ(copy.ModelChecksum(), original.ModelChecksum());
  // Euler and RK4fixed are refused, which leaves RKqs, RKqc and BDF. BDF stays because the file
  // has no BDF key.
  EXPECT_EQ(copy.DriverCount(), 3);  // BDF too: the custom file does not name it
  EXPECT_EQ(copy.Driver(0), "RKqs");
  EXPECT_EQ(copy.DefIntegrationMethod(), "RKqs");
  EXPECT_EQ(copy.DefEndTime(), "24");
  // Ending reads back as 1 and StepsSync as 4.
  EXPECT_EQ(copy.DefDuringOrEnding(), 1);
  EXPECT_EQ(copy.DefOutputControl(), 4);
  // The absolute error limit is in neither file, so the copy has the default "1E-10".
  EXPECT_EQ(copy.DefMaxErrorAbs(), "1E-10");
  ASSERT_EQ(copy.ComponentCount(), original.ComponentCount());
  for (int i = 0; i < copy.ComponentCount(); ++i) {
    const TExpCxtComponent& a = *original.Component(i);
    const TExpCxtComponent& b = *copy.Component(i);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.DisplayName, a.DisplayName);
    // Descriptions come back with each CR LF turned into one space, as the writer stored them.
    EXPECT_EQ(b.Description, QString(a.Description).replace("\r\n", " "));
    EXPECT_EQ(b.CompIndex, a.CompIndex);
    EXPECT_EQ(b.CompType, a.CompType);
    EXPECT_EQ(b.MinValue, a.MinValue);
    EXPECT_EQ(b.MaxValue, a.MaxValue);
    EXPECT_EQ(b.UnitStr, a.UnitStr);
  }
  ASSERT_EQ(copy.StateVarCount(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(copy.StateVar(i)->StVarIndex, original.StateVar(i)->StVarIndex);
    EXPECT_EQ(copy.StateVar(i)->Value, original.StateVar(i)->Value);
  }
  ASSERT_EQ(copy.ParameterCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(copy.Parameter(i)->ParamIndex, original.Parameter(i)->ParamIndex);
    EXPECT_EQ(copy.Parameter(i)->Kind, original.Parameter(i)->Kind);
    EXPECT_EQ(copy.Parameter(i)->Value, original.Parameter(i)->Value);
  }
  const TExpCxtTabular& a = *original.Tabular(0);
  const TExpCxtTabular& b = *copy.Tabular(0);
  EXPECT_EQ(std::tie(b.Name, b.TabIndex, b.Filename, b.IndexVar, b.ColumnNumber, b.Delimiters, b.TreatAsOne),
            std::tie(a.Name, a.TabIndex, a.Filename, a.IndexVar, a.ColumnNumber, a.Delimiters, a.TreatAsOne));
  ASSERT_EQ(copy.CategoryCount(), 2);
  EXPECT_EQ(copy.CategoryData(0)->Components, original.CategoryData(0)->Components);
  // FindCategory finds "Doses" from "doses", so category lookup ignores case.
  const TCategory& doses = *copy.FindCategory("doses");
  EXPECT_EQ(doses.DisplayName, "Doses, all");
  EXPECT_FALSE(doses.AvailableForStateVars);
  EXPECT_TRUE(doses.AvailableForParameters && doses.AvailableForTabulars);
  EXPECT_FALSE(doses.AvailableForOutputs);
  EXPECT_EQ(doses.Components, QStringList({"dose", "k"}));
  EXPECT_EQ(copy.ShowInSimulation(), original.ShowInSimulation());
  EXPECT_EQ(copy.DontStore(), QStringList({"half"}));

  // Writing the copy gives the same file again.
  copy.Save(Path("again.meta_exp"), message);
  ASSERT_EQ(message, "");
  // A file written from a loaded copy is byte-identical to the one it was loaded from, so load and
  // save are each other's inverse on this data.
  EXPECT_EQ(ReadFile(Path("again.meta_exp")), ReadFile(Path("m.meta_exp")));
}

TEST_F(ExperimentContextTest, BlanksAtTheEndsOfDisplayNamesAndDescriptionsAreKept) {
  const struct {
    const char* displayName;
    const char* description;
  } cases[] = {{" Third ", " first line "}, {"Third  ", "\"quoted\" "}, {"  ", "line one\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.displayName);
    TExperimentContext original;
    original.Init(*model);
    original.FindComponent("x2")->DisplayName = c.displayName;
    original.FindComponent("x2")->Description = c.description;
    QString message = "not run";
    original.Save(Path("m.meta_exp"), message);
    ASSERT_EQ(message, "");

    TExperimentContext copy;
    copy.Load(Path("m.meta_exp"), message);
    ASSERT_EQ(message, "");
    EXPECT_EQ(copy.FindComponent("x2")->DisplayName, c.displayName);
    EXPECT_EQ(copy.FindComponent("x2")->Description, QString(c.description).replace("\r\n", " "));
    // The same file laid over a context of the model (a custom_exp) gives the same texts.
    const auto overlaid = Overlay(ReadFile(Path("m.meta_exp")), message);
    ASSERT_EQ(message, "");
    EXPECT_EQ(overlaid->FindComponent("x2")->DisplayName, c.displayName);
  }
}

TEST_F(ExperimentContextTest, SaveIsWholeOrNothing) {
  TExperimentContext context;
  context.Init(*model);
  QString message;
  const QString missingFolder = Path("no/such/folder/m.meta_exp");
  // The message starts with "Error saving file", the path and CR LF, and must go on with a reason,
  // as the size check requires. No file is left at the target.
  context.Save(missingFolder, message);
  EXPECT_TRUE(message.startsWith("Error saving file\r\n" + missingFolder + "\r\n")) << message.toStdString();
  EXPECT_GT(message.size(), QString("Error saving file\r\n" + missingFolder + "\r\n").size());
  EXPECT_FALSE(QFile::exists(missingFolder));

  // A folder at the target path makes the write fail even though the parent exists, and the folder
  // must survive.
  ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));  // a folder where the file should go
  context.Save(Path("taken"), message);
  EXPECT_TRUE(message.startsWith("Error saving file\r\n" + Path("taken"))) << message.toStdString();
  EXPECT_TRUE(QFileInfo(Path("taken")).isDir());

  // A longer earlier file is replaced, not partly overwritten, and no temporary file stays behind.
  WriteFile(Path("m.meta_exp"), QByteArray(100000, 'x'));
  context.Save(Path("m.meta_exp"), message);
  ASSERT_EQ(message, "");
  EXPECT_FALSE(ReadFile(Path("m.meta_exp")).contains('x' + QByteArray(50, 'x')));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"m.meta_exp"}));
}

// ---- Reading in full ----

const QByteArray kMinimal =
    "[ModelInfo]\nName=M\nChecksum=-17\n[ModelComponents]\ntime=0,1,,,h\nx=1,1,0,,mg\n[StateVariables]\nx=1,5\n";

// One full-load case: its name for the test id, the file text, and the exact message expected.
struct FullLoadCase {
  const char* name;
  QByteArray text;
  QString message;
};

class FullLoadCases : public ExperimentContextTest, public testing::WithParamInterface<FullLoadCase> {};

TEST_P(FullLoadCases, ReportTheLastMissingSection) {
  QString message = "not run";
  const auto context = FullLoad(GetParam().text, message);
  // The message names only one missing section. In LaterMissingSectionWins, time, k (type 3) and t
  // (type 5) call for StateVariables, Parameters and Tabulars, and ModelInfo is absent too, yet
  // only Tabulars is reported.
  EXPECT_EQ(message, GetParam().message);
}

// An empty file needs ModelComponents. A present but empty StateVariables section counts as
// missing. A component of type 2 alone needs only ModelInfo, so that case loads without a message.
INSTANTIATE_TEST_SUITE_P(
    Files, FullLoadCases,
    testing::Values(
        FullLoadCase{"Complete", kMinimal, ""},
        FullLoadCase{"NoModelInfo", "[ModelComponents]\ntime=0,1\n[StateVariables]\nx=1,5\n",
                     "Experiment context: missing section: ModelInfo"},
        FullLoadCase{"TimeNeedsStateVariables", "[ModelInfo]\nName=M\n[ModelComponents]\ntime=0,1\n[StateVariables]\n",
                     "Experiment context: missing section: StateVariables"},
        FullLoadCase{"LaterMissingSectionWins", "[ModelComponents]\ntime=0,1\nk=2,3\nt=3,5\n",
                     "Experiment context: missing section: Tabulars"},
        FullLoadCase{"EmptyFile", "", "Experiment context: missing section: ModelComponents"},
        FullLoadCase{"ParametersNeeded", "[ModelInfo]\nName=M\n[ModelComponents]\nk=2,3\n",
                     "Experiment context: missing section: Parameters"},
        FullLoadCase{"NoTypesNoRequirements", "[ModelInfo]\nName=M\n[ModelComponents]\na=4,2\n", ""}),
    [](const testing::TestParamInfo<FullLoadCase>& info) { return std::string(info.param.name); });

TEST_F(ExperimentContextTest, FullLoadReadsWhatIsThereAndDefaultsTheRest) {
  QString message;
  // The second ModelComponents section is ignored. For the two k lines, the first wins: unreadable
  // index and kind give -1 and 0. X matches x whatever its case, "nobody" is ignored, and the bad
  // tabular index and column give -1 and 0.
  const auto c = FullLoad(kMinimal + "[ModelComponents]\nlater=9,9\n[Parameters]\nk=x,y,3\nk=1,1,1\n"
                                     "[DisplayNames]\nX=Amount\nnobody=N\n[Tabulars]\ntab=bad,time,f.csv,col\n",
                          message);
  ASSERT_EQ(message, "");
  EXPECT_EQ(c->ModelName(), "M");
  EXPECT_EQ(c->ModelVersion(), "0.0");  // not in the file
  EXPECT_EQ(c->ModelChecksum(), -17);
  // Without a Drivers section, a full load offers no method at all, unlike a context built by
  // Init.
  EXPECT_EQ(c->DriverCount(), 0);  // no Drivers section: none offered
  EXPECT_EQ(ComponentNames(*c), QStringList({"time", "x"}));  // the second section is not read
  EXPECT_EQ(c->FindComponent("x")->DisplayName, "Amount");
  EXPECT_EQ(c->FindComponent("x")->UnitStr, "mg");
  ASSERT_EQ(c->ParameterCount(), 1);  // the first of two equal keys counts
  EXPECT_EQ(c->Parameter(0)->ParamIndex, -1);
  EXPECT_EQ(c->Parameter(0)->Kind, 0);
  EXPECT_EQ(c->Parameter(0)->Value, "3");
  ASSERT_EQ(c->TabularCount(), 1);
  EXPECT_EQ(c->Tabular(0)->TabIndex, -1);
  EXPECT_EQ(c->Tabular(0)->ColumnNumber, 0);
  EXPECT_EQ(c->Tabular(0)->Filename, "f.csv");
  EXPECT_EQ(c->CategoryCount(), 1);
  // Without a Categories section the "All" category still exists, holding every component read.
  EXPECT_EQ(c->CategoryData(0)->Components, QStringList({"time", "x"}));
  EXPECT_TRUE(c->ShowInSimulation().isEmpty());
}

TEST_F(ExperimentContextTest, FileReaderRules) {
  // Names without regard to case, blanks around "=", enclosing quotes, CR LF, 8-bit text.
  QString message;
  // Section and key names ignore case and blanks around "=" are trimmed. Enclosing quotes are
  // removed, and blanks inside the quoted fields go too: " 3 , 2 " gives index 3 and type 2. The
  // line starting with ";" is skipped, "0x10" reads as 16, and the byte E9 reads as é.
  const auto c = FullLoad("[modelinfo]\r\n  NAME = \"Caf\xe9 model\" \r\nchecksum=0x10\r\n[MODELCOMPONENTS]\r\n"
                          "A = \" 3 , 2 \" \r\n; a comment\r\n[descriptions]\r\na=\"\"quoted\"\"\r\n",
                          message);
  ASSERT_EQ(message, "");
  EXPECT_EQ(c->ModelName(), QString::fromUtf8("Caf\xc3\xa9 model"));
  EXPECT_EQ(c->ModelChecksum(), 16);
  ASSERT_EQ(c->ComponentCount(), 1);
  EXPECT_EQ(c->Component(0)->CompIndex, 3);
  EXPECT_EQ(c->Component(0)->CompType, 2);
  EXPECT_EQ(c->Component(0)->Description, "\"quoted\"");
}

TEST_F(ExperimentContextTest, UnusableFiles) {
  TExperimentContext context;
  QString message;
  context.Load(Path("absent.meta_exp"), message);
  // A missing file gives only "Could not find file" and the path, without the "Error loading file"
  // prefix used for read errors.
  EXPECT_EQ(message, "Could not find file " + Path("absent.meta_exp"));

  context.Load(dir.path(), message);  // a folder cannot be read as a file
  EXPECT_TRUE(message.startsWith("Error loading file\r\n" + dir.path() + "\r\n")) << message.toStdString();

  // "maybe" is not a boolean, so the load stops there. DontStore, which comes later, is not read,
  // and the two components read earlier stay.
  const auto bad = FullLoad(kMinimal + "[Categories]\nAll=All,True,maybe\n[DontStore]\nx=\n", message);
  EXPECT_EQ(message, "Error loading file\r\n" + Path("m.meta_exp") + "\r\n'maybe' is not a valid boolean value");
  EXPECT_TRUE(bad->DontStore().isEmpty());  // the load stopped at the bad boolean
  EXPECT_EQ(bad->ComponentCount(), 2);      // what was read before stays
}

// ---- Overlay ----

TEST_F(ExperimentContextTest, OverlayAdaptsButNeverAddsComponents) {
  QString message;
  // ModelInfo, the new component, the state variable and parameter lines, and the unknown names
  // "ghost" and "unknown" are all ignored. Descriptions, display names and the dose tabular's file
  // settings of known components are taken. The nine shown names are cut to the first six, and
  // they are not checked against the components.
  const auto c = Overlay("[ModelInfo]\nName=Other\n[ModelComponents]\nnew=1,1\n[StateVariables]\nx1=9,9\n"
                         "[Parameters]\nk=9,9,9\n[Descriptions]\nconc=Plasma concentration\nghost=boo\n"
                         "[DisplayNames]\nk=Rate constant\n"
                         "[Tabulars]\ndose=7,other,new.csv,2,Tab,False\nunknown=1,time,u.csv,2,Comma,True\n"
                         "[ShowDuringRun]\na1=\na2=\na3=\na4=\na5=\na6=\na7=\na8=\na9=\n[DontStore]\nconc=\n",
                         message);
  ASSERT_EQ(message, "");
  EXPECT_EQ(c->ModelName(), "Decay");
  EXPECT_EQ(c->FindComponent("new"), nullptr);
  EXPECT_EQ(c->FindStateVar("x1")->StVarIndex, 1);
  EXPECT_EQ(c->FindParameter("k")->Value, "0.5");
  EXPECT_EQ(c->FindComponent("conc")->Description, "Plasma concentration");
  EXPECT_EQ(c->FindComponent("k")->DisplayName, "Rate constant");
  ASSERT_EQ(c->TabularCount(), 1);
  const TExpCxtTabular& dose = *c->Tabular(0);
  EXPECT_EQ(dose.TabIndex, 1);          // never changed by an overlay
  EXPECT_EQ(dose.IndexVar, "time");     // never changed by an overlay
  EXPECT_EQ(dose.Filename, "new.csv");
  EXPECT_EQ(dose.ColumnNumber, 2);
  EXPECT_EQ(dose.Delimiters, "Tab");
  EXPECT_FALSE(dose.TreatAsOne);
  EXPECT_EQ(c->ShowInSimulation(), QStringList({"a1", "a2", "a3", "a4", "a5", "a6"}));
  EXPECT_EQ(c->DontStore(), QStringList({"conc"}));
}

TEST_F(ExperimentContextTest, OverlayWithoutSectionsChangesNothing) {
  QString message;
  const auto c = Overlay("[ShowDuringRun]\n[DontStore]\n[Drivers]\n[RunOptions]\nDuringOrEnding=ending\n"
                         "OutputControl=Sync\n",
                         message);
  ASSERT_EQ(message, "");
  // Empty ShowDuringRun, DontStore and Drivers sections keep what Init set: six shown names and
  // five methods.
  EXPECT_EQ(c->ShowInSimulation().size(), 6);
  EXPECT_EQ(c->DriverCount(), 5);
  // "ending" does not match "Ending", so the default 0 stays.
  EXPECT_EQ(c->DefDuringOrEnding(), 0);  // texts compare with case
  EXPECT_EQ(c->DefOutputControl(), 1);
}

TEST_F(ExperimentContextTest, OverlayWithSomeDriversFails) {
  QString message;
  // RK4fixed is absent, so it reads as an empty text and fails as a boolean. Only Euler, read
  // before it, is offered, and DontStore is never reached.
  const auto c = Overlay("[Drivers]\nEuler=True\nRKqs=True\n[DontStore]\nconc=\n", message);
  EXPECT_EQ(message, "Error loading file\r\n" + Path("m.custom_exp") + "\r\n'' is not a valid boolean value");
  EXPECT_EQ(c->DriverCount(), 1);  // read up to the first missing driver
  EXPECT_TRUE(c->DontStore().isEmpty());
}

TEST_F(ExperimentContextTest, OverlayCategoriesKeepOrReplaceTheirComponents) {
  QString message;
  // "All" gets only a new display name. Its flags are written back as four True. DOSE repeats dose
  // apart from case and is dropped, and with no CategoryAll section, All keeps its 14 components.
  const auto c = Overlay("[Categories]\nAll=Everything\nInputs=Inputs,False,False,True,False\n"
                         "[CategoryInputs]\ndose=\nDOSE=\nk=\n",
                         message);
  ASSERT_EQ(message, "");
  ASSERT_EQ(c->CategoryCount(), 2);
  EXPECT_EQ(c->CategoryData(0)->DisplayName, "Everything");
  EXPECT_EQ(c->CategoryData(0)->Components.size(), 14);  // no CategoryAll section: unchanged
  EXPECT_EQ(c->CategoryData(1)->Components, QStringList({"dose", "k"}));
  EXPECT_FALSE(c->CategoryData(1)->AvailableForStateVars);
  EXPECT_TRUE(c->CategoryData(1)->AvailableForTabulars);

  c->Save(Path("m.meta_exp"), message);
  const QByteArray text = ReadFile(Path("m.meta_exp")).replace("\r\n", "\n");
  EXPECT_TRUE(text.contains("[Categories]\nAll=Everything,True,True,True,True\nInputs=Inputs,False,False,True,False\n"
                            "[CategoryInputs]\ndose=\nk=\n[StateVariables]"));
}

// ---- Derived values ----

TEST(ExperimentContextValues, OutputFlags) {
  // The flags start as store false and show true, so each case must set both. A name shown during
  // the run is stored even though DontStore lists it in another case. A name in DontStore only is
  // neither stored nor shown, and an unlisted name is stored but not shown.
  TExperimentContext context;
  struct Case {
    QString name;
    bool store, show;
  };
  // FShowInSimulation and FDontStore are filled through an overlay of a built context.
  QTemporaryDir dir;
  const QString file = dir.filePath("c.custom_exp");
  WriteFile(file, "[ShowDuringRun]\nboth=\nshown=\n[DontStore]\nBOTH=\nhidden=\n");
  auto model = MakeContextModel();
  context.Init(*model);
  QString message;
  context.Load(file, message);
  ASSERT_EQ(message, "");
  for (const Case& c : {Case{"both", true, true}, Case{"shown", true, true}, Case{"hidden", false, false},
                        Case{"other", true, false}}) {
    bool store = false, show = true;
    context.GetOutputFlags(c.name, store, show);
    EXPECT_EQ(store, c.store) << c.name.toStdString();
    EXPECT_EQ(show, c.show) << c.name.toStdString();
  }
}

TEST(ExperimentContextValues, DurationAndIntegrationType) {
  struct Case {
    QByteArray options;
    QString duration;
    int type;
  };
  // Duration is EndTime minus StartTime when both are numbers: 0.3 - 0.1 gives "0.2", and 1E3 -
  // (-5) gives "1005". If either is not a number, the EndTime text is used: "abc" or "7". Euler
  // and RK4fixed give type 1, RKqs and RKqc give 2, and "rkqs" gives 0 because methods compare
  // with case.
  const Case cases[] = {
      {"", "10", 1},
      {"StartTime=2.5\nEndTime=abc\nIntegrationMethod=RKqs\n", "abc", 2},
      {"StartTime=0.1\nEndTime=0.3\nIntegrationMethod=RK4fixed\n", "0.2", 1},
      {"StartTime=-5\nEndTime=1E3\nIntegrationMethod=RKqc\n", "1005", 2},
      {"StartTime=x\nEndTime=7\nIntegrationMethod=rkqs\n", "7", 0},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    const QString file = dir.filePath("c.custom_exp");
    WriteFile(file, "[RunOptions]\n" + c.options);
    TExperimentContext context;
    auto model = MakeContextModel();
    context.Init(*model);
    QString message;
    context.Load(file, message);
    ASSERT_EQ(message, "");
    EXPECT_EQ(context.DefDuration(), c.duration) << c.options.toStdString();
    EXPECT_EQ(context.DefIntegrationType(), c.type) << c.options.toStdString();
  }
}

}  // namespace
