// A protected copy of the example model for the access tests.
#include "AccessTestSupport.h"

#include "access/CustomModel.h"
#include "access/ModelRights.h"
#include "kernel/Kernel.h"

#include <gtest/gtest.h>

// The password is set first and the bundle saved. Then the custom model is loaded, protection is
// switched on, all rights go to every component except N's, the custom model is saved and closed.
void ProtectOpenModel(TKernel& kernel)
{
    ASSERT_NE(kernel.Rights(), nullptr);
    ASSERT_EQ(kernel.Rights()->SetPassword(QStringLiteral("teacher")), QString());
    QString error;
    kernel.SaveZMD(error);
    ASSERT_EQ(error, QString());
    ASSERT_EQ(kernel.LoadCustomModel(), QString());
    TPrivileges& privileges = kernel.CustomModel()->Privileges();
    privileges.setProtectionMode(1);
    privileges.PrivStateVars()->setForAllComponents(true);
    // A value of 0 clears every right of N that setForAllComponents had granted.
    privileges.PrivStateVars()->SetComponent(QStringLiteral("N"), 0);
    ASSERT_EQ(kernel.SaveCustomModel(), QString());
    kernel.CloseCustomModel();
}
