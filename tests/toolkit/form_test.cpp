/*
 * Checks a window's life cycle by counting handler runs: showing loads it, unloading asks the
 * handler first, and the handler's answer decides whether the window goes.
 */
#include "toolkit/dispatch.h"
#include "toolkit/form.h"

#include <gtest/gtest.h>

namespace {

// A window that counts its load and unload handler runs and cancels its unload on request.
class CountingForm final : public tk::Form
{
public:
    CountingForm()
        : tk::Form(tk::FormStyle::FixedDialog)
    {
    }
    int loads = 0;
    int unloads = 0;
    // Handed back on every unload: 0 lets the window go, while the tests use 1 to keep it.
    std::int16_t cancelWith = 0;

protected:
    void Form_Load() override { ++loads; }
    void Form_Unload(std::int16_t& cancel) override
    {
        ++unloads;
        cancel = cancelWith;
    }
};

TEST(Form, UnloadRunsTheUnloadHandlerAndTheNextShowLoadsAgain)
{
    CountingForm form;
    form.Unload(); // not loaded: nothing runs
    EXPECT_EQ(form.unloads, 0);
    form.Show();
    form.Unload();
    EXPECT_EQ(form.unloads, 1);
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.isShown());
    form.Show();
    EXPECT_EQ(form.loads, 2);
    EXPECT_TRUE(form.isShown());
}

TEST(Form, AnUnloadHandlerThatCancelsKeepsTheWindowLoadedAndShown)
{
    CountingForm form;
    form.Show();
    form.cancelWith = 1;
    form.Unload();
    form.closeByUser();
    // Both ways of closing ask the handler, so two refused attempts count 2; the third, with 0,
    // counts 3 and unloads.
    EXPECT_EQ(form.unloads, 2);
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(form.isShown());
    form.cancelWith = 0;
    form.closeByUser();
    EXPECT_EQ(form.unloads, 3);
    EXPECT_FALSE(form.isLoaded());
}

} // namespace
