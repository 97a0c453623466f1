<!-- The diary ("diary"): the open book over a dimmed screen. The pages the scripts hand over live
     under "pages" (each fades in with "show" and out with "hide"); the code moves a spread's pages
     under "left" and "right", whose own children are the background pairs the scripts choose.
     Arrows "nav_l" and "nav_r", the page numbers (markers page_left, page_right), the travel-map
     button (marker map) and the back button (marker back). Graphics from the graphics scene "diary".
     The book draws with the game panel's sort key, where depth decides: everything here lies
     nearer than the panel (at -100, its nearest parts at -110), so the panel, a running search's
     list along its top and the guide button in the corner stay dimmed or hidden under the book.
     The pages of a spread sit a further 1000 nearer (the code puts them there). -->
<scene>
  <resource name="diary" type="resource_scene">
    <geometry name="dim" model="diary.dim" color="0 0 0 0.6" local="1 0 0  0 1 0  0 0 1  512 384 -240"/>
    <geometry name="book" model="diary.book" color="0.36 0.22 0.12 1" local="1 0 0  0 1 0  0 0 1  512 441 -250"/>
    <geometry name="paper_l" model="diary.page" color="0.8 0.74 0.6 1" local="1 0 0  0 1 0  0 0 1  282 430 -255"/>
    <geometry name="paper_r" model="diary.page" color="0.8 0.74 0.6 1" local="1 0 0  0 1 0  0 0 1  742 430 -255"/>
    <object name="left" local="1 0 0  0 1 0  0 0 1  282 430 -300">
      <object name="paper_warm" motion="diary.page_fade">
        <geometry name="sheet" model="diary.page" color="0.96 0.9 0.76 1" local="1 0 0  0 1 0  0 0 1  0 0 40"/>
      </object>
      <object name="paper_cool" motion="diary.page_fade">
        <geometry name="sheet" model="diary.page" color="0.86 0.9 0.94 1" local="1 0 0  0 1 0  0 0 1  0 0 40"/>
      </object>
    </object>
    <object name="right" local="1 0 0  0 1 0  0 0 1  742 430 -300">
      <object name="paper_warm_r" motion="diary.page_fade">
        <geometry name="sheet" model="diary.page" color="0.96 0.9 0.76 1" local="1 0 0  0 1 0  0 0 1  0 0 40"/>
      </object>
      <object name="paper_cool_r" motion="diary.page_fade">
        <geometry name="sheet" model="diary.page" color="0.86 0.9 0.94 1" local="1 0 0  0 1 0  0 0 1  0 0 40"/>
      </object>
    </object>
    <object name="pages" local="1 0 0  0 1 0  0 0 1  0 0 -300">
      <object name="page_hall" motion="diary.page_fade">
        <text name="title" model="diary.title_area" font_id="24" alignment="cc" text_color="0.35 0.15 0.05 1"
              text_id="diary\pages\hall_title" local="1 0 0  0 1 0  0 0 1  0 210 -5"/>
        <text name="body" model="diary.text_area" font_id="16" alignment="lt" text_color="0.15 0.1 0.05 1"
              text_id="diary\pages\hall_text" local="1 0 0  0 1 0  0 0 1  0 -20 -5"/>
      </object>
      <object name="page_key" motion="diary.page_fade">
        <text name="title" model="diary.title_area" font_id="24" alignment="cc" text_color="0.35 0.15 0.05 1"
              text_id="diary\pages\key_title" local="1 0 0  0 1 0  0 0 1  0 210 -5"/>
        <text name="body" model="diary.text_area" font_id="16" alignment="lt" text_color="0.15 0.1 0.05 1"
              text_id="diary\pages\key_text" local="1 0 0  0 1 0  0 0 1  0 -20 -5"/>
      </object>
      <object name="page_yard" motion="diary.page_fade">
        <text name="title" model="diary.title_area" font_id="24" alignment="cc" text_color="0.1 0.2 0.35 1"
              text_id="diary\pages\yard_title" local="1 0 0  0 1 0  0 0 1  0 210 -5"/>
        <text name="body" model="diary.text_area" font_id="16" alignment="lt" text_color="0.05 0.1 0.15 1"
              text_id="diary\pages\yard_text" local="1 0 0  0 1 0  0 0 1  0 -20 -5"/>
      </object>
      <object name="page_bird" motion="diary.page_fade">
        <text name="title" model="diary.title_area" font_id="24" alignment="cc" text_color="0.1 0.2 0.35 1"
              text_id="diary\pages\bird_title" local="1 0 0  0 1 0  0 0 1  0 210 -5"/>
        <text name="body" model="diary.text_area" font_id="16" alignment="lt" text_color="0.05 0.1 0.15 1"
              text_id="diary\pages\bird_text" local="1 0 0  0 1 0  0 0 1  0 -20 -5"/>
      </object>
    </object>
    <text name="number_l" marker="page_left" model="diary.number_area" font_id="16" alignment="cc"
          text_color="0.3 0.2 0.1 1" local="1 0 0  0 1 0  0 0 1  282 200 -320"/>
    <text name="number_r" marker="page_right" model="diary.number_area" font_id="16" alignment="cc"
          text_color="0.3 0.2 0.1 1" local="1 0 0  0 1 0  0 0 1  742 200 -320"/>
    <button name="nav_l" model="diary.arrow" local="1 0 0  0 1 0  0 0 1  120 148 -320">
      <text name="label" model="diary.label_area" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="diary\labels\previous" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="nav_r" model="diary.arrow" local="1 0 0  0 1 0  0 0 1  904 148 -320">
      <text name="label" model="diary.label_area" font_id="24" alignment="cc" text_color="1 1 1 1"
            text_id="diary\labels\next" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="map_button" marker="map" model="diary.button" local="1 0 0  0 1 0  0 0 1  512 148 -320">
      <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="diary\labels\map" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
    <button name="back_button" marker="back" model="diary.button" local="1 0 0  0 1 0  0 0 1  890 745 -320">
      <text name="label" model="diary.label_area" font_id="16" alignment="cc" text_color="1 1 1 1"
            text_id="diary\labels\back" local="1 0 0  0 1 0  0 0 1  0 0 -10"/>
    </button>
  </resource>
</scene>
