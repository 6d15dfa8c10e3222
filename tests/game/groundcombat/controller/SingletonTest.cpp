#include "game/groundcombat/controller/Singleton.h"

#include <gtest/gtest.h>

#include <memory>

namespace Skarvelans
{
namespace
{

class Probe : public Singleton<Probe>
{
};

class OtherProbe : public Singleton<OtherProbe>
{
};

TEST(SingletonTest, TheInstancePointerFollowsTheLiveInstanceOfEachClass)
{
    EXPECT_EQ(Probe::GetInstance(), nullptr);
    {
        auto first = std::make_unique<Probe>();
        EXPECT_EQ(Probe::GetInstance(), first.get());
        EXPECT_EQ(OtherProbe::GetInstance(), nullptr);

        auto second = std::make_unique<Probe>();
        EXPECT_EQ(Probe::GetInstance(), second.get());
        first.reset(); // the older one going must not clear the newer one's pointer
        EXPECT_EQ(Probe::GetInstance(), second.get());
    }
    EXPECT_FALSE(Probe::HasInstance());
}

} // namespace
} // namespace Skarvelans
