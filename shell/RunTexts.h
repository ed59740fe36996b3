#pragma once
// The fixed texts the run shows in its message boxes.

namespace run_text {
inline constexpr const char* kHaltAfterNumber = " няу\"далых спроб пабудовы крынiчнай матрыцы";
inline constexpr const char* kHaltBeforeNumber = "зроблена ";
inline constexpr const char* kSourceLatticeQuestion = "матрыца адпавядае патрабаванням ?";
inline constexpr const char* kDots5 = ".....";
inline constexpr const char* kDots10 = "..........";
inline constexpr const char* kDots8 = "........";
}  // namespace run_text
