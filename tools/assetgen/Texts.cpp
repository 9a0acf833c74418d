/*
 * Holds the wording of the pack as fixed Korean and English pairs and hands it out by index.
 * Stories sit in one flat table with the second theme's ten rows after the first's, and story()
 * turns a theme and a picture into a row. The how-to lines live in tables inside their own
 * functions, built on the first call. Nothing changes after it is built, so the functions share no
 * mutable state and can be called in any order.
 */
#include "Texts.h"

#include <array>

namespace assetgen {

namespace {

// The row's position is its key: rows 0 to 9 belong to theme 0 and rows 10 to 19 to theme 1, so
// moving a row gives its words to another picture. In each row come the name, the first line and
// the second line, and in each pair Korean comes before English. A twenty-first row would not
// compile, but a missing one would, leaving a story of empty strings at the end.
const std::array<Story, 20> kStories = {{
    // Theme 0: the dancing party.
    {{"미나", "Mina"},
     {"미나는 분홍 발레 치마를 입고 빙글빙글 돌아요.",
      "Mina twirls round and round in her pink tutu."},
     {"별빛 아래에서 춤추면 기분이 최고예요!", "Dancing under the stars feels wonderful!"}},
    {{"하루", "Haru"},
     {"하루는 반짝이는 드레스로 왈츠를 춰요.", "Haru waltzes in her sparkling gown."},
     {"하나, 둘, 셋! 사뿐사뿐 걸어요.", "One, two, three! Light little steps."}},
    {{"소이", "Soy"},
     {"소이는 리본을 휘날리며 점프해요.", "Soy leaps with her ribbon flying high."},
     {"리본이 무지개처럼 춤을 춰요.", "The ribbon dances like a rainbow."}},
    {{"다온", "Daon"},
     {"다온이는 신나는 힙합을 좋아해요.", "Daon loves cool hip-hop moves."},
     {"음악에 맞춰 쿵짝쿵짝!", "Boom, tap, boom to the beat!"}},
    {{"유나", "Yuna"},
     {"유나는 부채를 들고 부채춤을 춰요.", "Yuna dances the fan dance."},
     {"꽃처럼 부채가 활짝 피어요.", "Her fans open wide like flowers."}},
    {{"하린", "Harin"},
     {"하린이는 주름 치마로 플라멩코를 춰요.", "Harin dances flamenco in a ruffled skirt."},
     {"따닥따닥, 발소리가 경쾌해요.", "Clap, clap go her happy feet."}},
    {{"보라", "Bora"},
     {"보라는 응원단장이에요.", "Bora leads the cheer squad."},
     {"폼폼을 흔들며 모두 힘내라고 외쳐요!", "She shakes her pompoms: go, go, go!"}},
    {{"지우", "Jiwoo"},
     {"지우는 꽃밭에서 춤을 춰요.", "Jiwoo dances in a field of flowers."},
     {"꽃잎이 바람에 살랑살랑 날려요.", "Petals float softly on the breeze."}},
    {{"세라", "Sera"},
     {"세라는 모자를 쓰고 탭댄스를 춰요.", "Sera tap-dances in her little hat."},
     {"탭, 탭, 탭! 구두가 노래해요.", "Tap, tap, tap! Her shoes sing along."}},
    {{"루비", "Ruvi"},
     {"루비는 무도회의 주인공이에요.", "Ruvi is the star of the ball."},
     {"친구들과 함께 밤새 춤을 춰요.", "She dances all night with her friends."}},
    // Theme 1: the fairy world.
    {{"리로", "Riro"},
     {"리로는 별을 모으는 요정이에요.", "Riro is a fairy who gathers stars."},
     {"요술봉을 흔들면 별똥별이 떨어져요.", "One wave of her wand and stars fall."}},
    {{"꽃님", "Blossom"},
     {"꽃님이는 꽃을 피우는 요정이에요.", "Blossom is the fairy who opens flowers."},
     {"꽃잎이 빙글빙글 춤추며 내려와요.", "Petals spin and dance as they fall."}},
    {{"달이", "Luna"},
     {"달이는 밤하늘의 요정이에요.", "Luna is the fairy of the night sky."},
     {"반짝이는 별이 그네를 타요.", "A shining star swings to and fro."}},
    {{"새롬", "Wren"},
     {"새롬이는 새들과 친구예요.", "Wren is friends with all the birds."},
     {"새들이 노래하며 하늘을 날아요.", "The birds sing as they fly around."}},
    {{"꿀비", "Honey"},
     {"꿀비는 꿀벌과 함께 놀아요.", "Honey plays with the busy bees."},
     {"붕붕, 꿀벌이 꽃 위를 날아요.", "Buzz, buzz, the bees hover by."}},
    {{"하트", "Hattie"},
     {"하트는 사랑을 나누는 요정이에요.", "Hattie is the fairy who shares love."},
     {"두근두근, 마음이 따뜻해져요.", "Thump, thump, hearts feel warm."}},
    {{"나비", "Flutter"},
     {"나비는 나비 날개를 가진 요정이에요.", "Flutter has wings like a butterfly."},
     {"팔랑팔랑 숲속을 날아다녀요.", "She flutters all through the woods."}},
    {{"무지", "Rainy"},
     {"무지는 무지개 요정이에요.", "Rainy is the rainbow fairy."},
     {"일곱 빛깔 별이 반짝반짝 흔들려요.", "Seven bright stars sway and glow."}},
    {{"초록", "Leafy"},
     {"초록이는 나뭇잎 요정이에요.", "Leafy is the fairy of the leaves."},
     {"나뭇잎이 바람 타고 내려와요.", "Leaves ride the wind down to earth."}},
    {{"리로디레", "Rirodire"},
     {"리로디레는 요정나라의 공주예요.", "Rirodire is the fairyland princess."},
     {"축하의 불꽃놀이가 펑펑 터져요!", "Fireworks pop to celebrate!"}},
}};

}  // namespace

// Returns a reference into the static table, so nothing is copied and the caller may keep it while
// the program runs.
const Story& story(int theme, int picture) {
    // Too large a number wraps round: theme 3, picture 12 gives 1 * 10 + 2 = 12, the story of
    // Luna. Both arguments must be zero or more, because % keeps the sign of a negative number and
    // the index would fall outside the table.
    return kStories[size_t((theme % 2) * 10 + (picture % 10))];
}

// Zero picks the ball and any other value the fairyland. The theme is not wrapped as in story(),
// so pass 0 or 1 to keep a name and its stories together.
Words themeName(int theme) {
    return theme == 0 ? Words{"루비의 무도회", "Ruvi's Ball"}
                      : Words{"리로디레 요정나라", "Rirodire Fairyland"};
}

Words galleryWord() {
    return {"갤러리", "Gallery"};
}

// Neighbouring literals join with nothing between them, so the space before a closing quote is
// what separates the words at each break.
Words infoNarration() {
    return {
        "안녕! 그림을 고르고, 선을 따라 그리고, 예쁘게 색칠해 보세요. 다 그리면 사진을 찍어 "
        "갤러리에 모아요.",
        "Hello! Pick a picture, trace its lines and colour it in. When you are done, take a "
        "photo and keep it in your gallery."};
}

Words sketchHowTo(int i) {
    static const std::array<Words, 3> w = {{
        {"전등을 누르면 그림의 선이 보였다 사라져요.", "Touch the lamp to show or hide the lines."},
        {"손가락으로 문질러서 그림을 찾아요.", "Rub with your finger to find the picture."},
        {"그림을 많이 찾으면 선물 상자가 열려요. 상자를 눌러요!",
         "Find enough of the picture and the gift box opens. Touch it!"},
    }};
    // Wraps after three, so 4 gives entry 1, the one about rubbing; i must not be negative. The
    // pair is returned as a copy.
    return w[size_t(i % 3)];
}

Words colourHowTo(int i) {
    static const std::array<Words, 10> w = {{
        {"전등을 누르면 진짜 색깔을 잠깐 보여줘요.",
         "The lamp shows the real colours for a moment."},
        {"지우개를 위아래로 밀면 한 줄씩 지워져요.",
         "Slide the eraser up and down to wipe a line."},
        {"요술 붓으로 문지르면 색깔이 나타나요.",
         "Rub with the magic brush to bring out the colours."},
        {"크레파스로 좋아하는 색을 칠해요.", "Colour with your favourite crayon."},
        {"반짝이 붓으로 반짝반짝 꾸며요.", "Add sparkles with the glitter brush."},
        {"스티커를 눌러 붙이고, 밖으로 끌면 없어져요.",
         "Tap to add a sticker, drag it out to remove it."},
        {"말풍선을 붙이고, 누르면 톡 터져요.", "Add a speech bubble, touch it to pop it."},
        {"지우개로 칠한 곳을 지워요.", "Use the eraser to rub out colour."},
        {"재생 버튼을 누르면 그림이 살아 움직여요.",
         "Touch play to watch your picture come alive."},
        {"사진기를 누르면 그림을 갤러리에 저장해요.", "Touch the camera to save your picture."},
    }};
    // The divisor has to match the table's length: 12 gives entry 2, the magic brush. As above, i
    // must not be negative.
    return w[size_t(i % 10)];
}

}  // namespace assetgen
